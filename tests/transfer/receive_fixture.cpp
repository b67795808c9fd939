/*
 * Gives each test of the receive job its own store and account settings, runs the job to its end,
 * and reads back what it left. SetUp opens a sandbox and points the program's global account
 * settings at the fixture's own block; TearDown puts the saved pointer back. In between, a test
 * adds accounts and rules, calls Check, which drives the window loop through RunJobs, and then
 * looks at stored messages, status records and the last report. The free functions at the end run
 * python3 scripts for an independent reading of messages and maildrops.
 */
#include "tests/transfer/receive_fixture.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/system/bits.h"
#include "shell/dialog_stand_ins.h"
#include "shell/job_stand_ins.h"
#include "shell/modal_dialogs.h"
#include "shell/information_dialogs.h"
#include "shell/progress_window.h"
#include "store/general_state.h"
#include "store/mailbox_file.h"
#include "store/mailboxes.h"
#include "store/message_files.h"
#include "store/message_parser.h"
#include "store/settings_lists.h"
#include "store/spool_folder.h"
#include "store/toc_files.h"
#include "store/toc_loading.h"
#include "store/toc_lookups.h"
#include "tests/shell/window_loop.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/store_sandbox.h"
#include "transfer/jobs.h"
#include "transfer/receive_job.h"

namespace wl = window_loop;
namespace fs = std::filesystem;

namespace {

// The tables of contents go first, then the mailbox list, then the POP status. The first error
// ends the save, so status is not written after a failed message table.
SInt16 SaveAll()
{
    if (SInt16 err = FleTocFioWrtAll())
        return err;
    if (SInt16 err = FleMbxFioWrt())
        return err;
    return FleStsFioWrt();
}

// Replaces one text of the account with a malloc'd copy, its end byte included; malloc matches the
// free on the next replacement.
void SetText(Aco *aco, int index, const std::string &text)
{
    std::free(aco->txt[index]);
    aco->txt[index] = static_cast<char *>(std::malloc(text.size() + 1));
    std::memcpy(aco->txt[index], text.c_str(), text.size() + 1);
}

// A final LF adds no empty line, but empty lines between others are kept: "a\n\nb\n" gives "a", ""
// and "b".
std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}


}  // namespace

void ReceiveJobTest::SetUp()
{
    wl::fresh();
    StoreSandboxOpen("tovano-receive", &root_);
    // A failed ASSERT inside StoreSandboxOpen leaves only that function, so SetUp has to stop by
    // itself.
    if (HasFatalFailure())
        return;
    PavLstFre(global_sts->list, FleStsFreEmt, 1);
    PavLstFre(global_fil->list, FleFilFreLstEmt, 1);
    global_sts->dirty = 0;
    saved_ = global_aco;
    gbl_.cmn = FleAcoCmnNew();
    gbl_.accounts = PavLstNew(0);
    global_aco = &gbl_;
    ThrJobSavSet(SaveAll);
    ThrJobMsgParHokSet();
    ThrCmdAsyRcvIns();
    // Reports are counted over the whole process; LastReport compares with this starting count to
    // pass over those of earlier tests.
    reports_ = DlgInfRptGet()->count;
}

void ReceiveJobTest::TearDown()
{
    DlgShnSet(nullptr);
    wl::clear();
    ThrJobSavSet(nullptr);
    // The accounts and common settings are freed while global_aco still points at gbl_; the saved
    // pointer comes back after that.
    FleAcoFreAll(gbl_.accounts);
    std::free(gbl_.accounts);
    FleAcoFreCmn(gbl_.cmn);
    global_aco = saved_;
    PavLstFre(global_sts->list, FleStsFreEmt, 1);
    PavLstFre(global_fil->list, FleFilFreLstEmt, 1);
    StoreSandboxClose(root_);
}

// The account belongs to gbl_.accounts, which TearDown frees, so a test must not free the pointer
// it gets.
Aco *ReceiveJobTest::Account(const std::string &name, const std::string &server, const std::string &user,
                             const std::string &password, bool apop, bool keep)
{
    Aco *aco = FleAcoNew(kTrue);
    SetText(aco, kAcoTxtNam, name);
    SetText(aco, kAcoTxtPop, server);
    SetText(aco, kAcoTxtUsr, user);
    SetText(aco, kAcoTxtPas, password);
    aco->pas_len = UInt16(password.size());
    FleAcoFlgSet(aco, kAcoFlgAll, true);
    FleAcoFlgSet(aco, kAcoFlgSavPas, true);
    FleAcoFlgSet(aco, kAcoFlgApop, apop);
    FleAcoFlgSet(aco, kAcoFlgLeave, keep);
    EXPECT_EQ(PavLstCat(gbl_.accounts, aco, 0), 0);
    aco->pop_ok = 1;
    return aco;
}

bool ReceiveJobTest::Check(SInt16 mode, Aco *aco, const std::function<void()> &onPass)
{
    CmdAsyRcv(mode, aco, 0, 0);
    // No progress window after the command means that no job started; that is false too, not only
    // a timeout.
    if (WinPgsOpnCnt() == 0)
        return false;
    return RunJobs(onPass);
}

bool ReceiveJobTest::RunJobs(const std::function<void()> &onPass)
{
    // Open progress windows stand for running jobs. The count is read again after the loop, so a
    // job that ends in the last pass before the 120 seconds are up still counts as ended.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (WinPgsOpnCnt() > 0 && std::chrono::steady_clock::now() < deadline) {
        wl::run(1);
        if (onPass)
            onPass();
    }
    return WinPgsOpnCnt() == 0;
}

std::vector<TocSmr *> ReceiveJobTest::Summaries(UInt16 mailboxId)
{
    std::vector<TocSmr *> out;
    Toc *toc = FleTocFndBid(FleMbxFndBid(mailboxId, nullptr, nullptr));
    if (!toc || !toc->tree)
        return out;
    PavQdr *level = toc->tree;
    // The step takes both the level and the element by address, as the walk can move to another
    // level of the tree.
    for (PavQdrEmt *e = level->head; e; PavQdrGetNxtEmt(&level, &e, 1))
        out.push_back(static_cast<TocSmr *>(e->data));
    // Tests index the result by arrival, so the summaries are put in order of their offset in the
    // mailbox file.
    std::sort(out.begin(), out.end(), [](const TocSmr *a, const TocSmr *b) { return a->off < b->off; });
    return out;
}

std::vector<std::string> ReceiveJobTest::Stored(UInt16 mailboxId)
{
    std::vector<std::string> out;
    for (const TocSmr *smr : Summaries(mailboxId)) {
        Handle header = nullptr, body = nullptr;
        EXPECT_EQ(FleMsgGetMsg(&header, &body, smr), 0);
        if (!header || !body)
            continue;
        std::string h(*header, size_t(GetHandleSize(header)));
        std::string b(*body, smr->bd);
        DisposeHandle(header);
        DisposeHandle(body);
        // The stored header begins with a separator line ending in CR; what follows it is the
        // message. Without a CR, npos + 1 wraps to 0 and the whole header is kept.
        out.push_back(h.substr(h.find('\r') + 1) + b);  // without the separator line
    }
    return out;
}

Fil *ReceiveJobTest::Rule(SInt16 header, const std::string &pattern, UInt16 kind, UInt16 actions)
{
    Fil *rule = FleFilNew();
    rule->hdr1 = header;
    // The pattern is a length byte followed by its characters: "junk" is stored as 4, j, u, n, k.
    // It must therefore fit in pat1 and in one byte of length.
    rule->pat1[0] = UInt8(pattern.size());
    std::memcpy(rule->pat1 + 1, pattern.data(), pattern.size());
    rule->kind1 = kind;
    rule->actions = actions;
    EXPECT_EQ(PavLstCat(global_fil->list, rule, 0), 0);
    return rule;
}

Sts *ReceiveJobTest::Status(const Aco *aco) { return FleStsFnd(aco->txt[kAcoTxtPop], aco->txt[kAcoTxtUsr]); }

StsUdl *ReceiveJobTest::StatusEntry(const Aco *aco, const std::string &uid)
{
    Sts *sts = Status(aco);
    return sts ? FleStsUdlFnd(sts, uid.c_str()) : nullptr;
}

void ReceiveJobTest::Notice(long bit, bool on)
{
    if (on)
        BitSet(static_cast<void *>(gbl_.cmn->blk + kAcoCmnFlg), bit);
    else
        BitClr(static_cast<void *>(gbl_.cmn->blk + kAcoCmnFlg), bit);
}

// A later check that succeeds does not reset this: the code of an earlier failure in the same test
// stays. Tests with several checks compare the report count instead.
SInt16 ReceiveJobTest::LastReport() const
{
    const DlgInfRpt *r = DlgInfRptGet();
    return r->count > reports_ ? r->code : 0;
}

std::string ReceiveJobTest::SpoolPath(const std::string &name) const
{
    return root_ + "/config/TovanoSpool/Mail Spool/" + name;
}

std::string CrLines(const std::string &text)
{
    std::string out = text;
    for (char &c : out)
        if (c == '\n')
            c = '\r';
    return out;
}

std::vector<std::string> PythonHeaders(const std::vector<std::string> &messages, bool stored)
{
    std::string pattern = (fs::temp_directory_path() / "tovano-pyheaders-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's, so from here on `pattern` is the folder's
    // path.
    if (!mkdtemp(pattern.data()))
        return {};
    std::vector<std::string> argv = {test_common::kSystemPython,
                                     std::string(TOVANO_SOURCE_DIR) + "/tests/transfer/message_headers.py"};
    if (stored)
        argv.push_back("--stored");
    for (size_t i = 0; i < messages.size(); i++) {
        std::string path = pattern + "/" + std::to_string(i);
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // python3 opens it.
        std::ofstream(path, std::ios::binary) << messages[i];
        argv.push_back(path);
    }
    std::string output;
    int status = TestRun(argv, &output);
    std::error_code ec;
    fs::remove_all(pattern, ec);
    EXPECT_EQ(status, 0) << output;
    std::vector<std::string> out(1);
    for (const std::string &line : Lines(output)) {
        if (line == "--")
            out.emplace_back();
        else
            out.back() += line + "\n";
    }
    // A "--" line ends each message and opens a new entry, so the last entry is an empty one: "A",
    // "--", "B", "--" gives "A\n", "B\n" and "", which is dropped.
    out.pop_back();
    return out;
}

std::vector<std::string> ServerSubjects(unsigned port, const std::string &user, const std::string &password,
                                        const std::string &login)
{
    std::string output;
    int status = TestRun({test_common::kSystemPython, std::string(TOVANO_SOURCE_DIR) + "/tests/transfer/poplib_dump.py",
                          login == "user" || login == "apop" ? "127.0.0.1" : "127.0.0.2", std::to_string(port), user,
                          password, login, "subjects"},
                         &output);
    EXPECT_EQ(status, 0) << output;
    return Lines(output);
}

// Status records are found by server and user, so the account and the records must change
// together. The host of each record in the list is replaced, whichever account it belongs to.
void MoveStatus(Aco *aco, const std::string &server)
{
    std::free(aco->txt[kAcoTxtPop]);
    aco->txt[kAcoTxtPop] = strdup(server.c_str());
    for (PavLstEmt *e = global_sts->list->head; e; e = e->next) {
        Sts *r = static_cast<Sts *>(e->data);
        std::free(r->host);
        r->host = strdup(server.c_str());
    }
}
