// The Import Mail command through its real dialog: "into new mailboxes"
// makes one mailbox per file, named after it and made unique as the mailbox
// window names new ones, its messages filed there unread ("Mbx" and the
// message files read back by python3); a chosen mailbox takes the file's
// messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/run_tool.h"
#include "compose_windows/compose_window.h"
#include "folder_windows/folder_commands.h"
#include "shell/event_loop.h"
#include "shell/font_records.h"
#include "shell/global_records.h"
#include "shell/job_stand_ins.h"
#include "shell/window_positions.h"
#include "transfer/compose_command.h"
#include "views/object_hooks.h"
#include "shell/mailbox_window_records.h"
#include "shell/window_hooks.h"
#include "store/composed_documents.h"
#include "store/header_names.h"
#include "store/toc_names.h"
#include "tests/shell/screen_probe.h"
#include "platform/controls/controls.h"
#include "platform/dialogs/dialogs.h"
#include "platform/host/key_codes.h"
#include "platform/dialogs/navigation.h"
#include "store/mailboxes.h"
#include "store/toc_lookups.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/platform/events/host_script.h"
#include "tests/transfer/send_fixture.h"
#include "transfer/mail_import.h"

namespace hs = host_script;

namespace {

// What the import dialog does once on screen: the first row taken (and the
// second too when `both`), and when `mailbox` is not 0 the one-mailbox
// choice with that item of its popup.
SInt16 g_mailbox = 0;
bool g_both = false;

Point Centre(DialogRef d, DialogItemIndex i)
{
    Rect r = DialogItemRect(d, i);
    Rect w;
    EXPECT_EQ(GetWindowBounds(GetDialogWindow(d), kWindowContentRgn, &w), noErr);
    return Point{SInt16(w.top + (r.top + r.bottom) / 2), SInt16(w.left + (r.left + r.right) / 2)};
}

void Answer(DialogRef d, int)
{
    ASSERT_GE(NavDialogRowCount(d), 1);
    hs::click(NavDialogRowPoint(d, 0));
    if (g_both) {
        ASSERT_GE(NavDialogRowCount(d), 2);
        hs::click(NavDialogRowPoint(d, 1), shiftKey);
    }
    if (g_mailbox) {
        const SInt16 first = SInt16(CountDITL(d) - 3);
        hs::click(Centre(d, SInt16(first + 2)));  // one mailbox
        ControlRef popup = nullptr;
        EXPECT_EQ(GetDialogItemAsControl(d, SInt16(first + 3), &popup), noErr);
        SetControlValue(popup, g_mailbox);
    }
    hs::key(kVK_Return, 0x0D);
}

class ImportChoice : public SendStoreTest {
protected:
    void SetUp() override
    {
        SendStoreTest::SetUp();
        folder_ = root_ + "/to-import";
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ + "/list.mbox", std::ios::binary)
            << "From alice@example.org Mon Dec 14 09:00:00 2026\nFrom: alice@example.org\nSubject: one\n\nFirst.\n\n"
               "From bob@example.org Mon Dec 14 10:00:00 2026\nFrom: bob@example.org\nSubject: two\n\nSecond.\n";
        FSSpec start;
        ASSERT_EQ(PathToFSSpec(folder_.c_str(), &start), noErr);
        NavSetStartFolder(&start);
        NavSetDialogShownProc(Answer);
    }
    void TearDown() override
    {
        NavSetDialogShownProc(nullptr);
        NavSetStartFolder(nullptr);
        g_mailbox = 0;
        g_both = false;
        SendStoreTest::TearDown();
    }
    std::string folder_;
};

// The mailbox records of "Mbx" as python3's reader prints them: name (in the
// store's script) to id.
std::map<std::string, UInt16> MbxNames(const std::string &path)
{
    std::string out;
    EXPECT_EQ(
        TestRun({std::string(test_common::kSystemPython), std::string(TOVANO_SOURCE_DIR) + "/tests/settings_dialogs/mbx_reader.py", path}, &out),
        0)
        << out;
    std::map<std::string, UInt16> names;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string x; std::getline(fields, x, '\t');)
            f.push_back(x);
        if (f.size() < 3 || f[2] == "-")
            continue;
        std::string name;
        for (size_t i = 0; i + 1 < f[2].size(); i += 2)
            name += char(std::stoi(f[2].substr(i, 2), nullptr, 16));
        names[name] = UInt16(std::stoul(f[0]));
    }
    return names;
}

TEST_F(ImportChoice, IntoNewMailboxesMakesOneMailboxPerFileNamedAfterIt)
{
    // A mailbox of the first file's name is there already: the new one is
    // numbered.  The second file's name holds a ':' (a '/' to the store),
    // which no mailbox name may hold: a '_' holds its place.
    ASSERT_NE(UserMailbox("list.mbox"), nullptr);
    std::ofstream(folder_ + "/team:2026", std::ios::binary)
        << "From carol@example.org Tue Dec 15 08:00:00 2026\nFrom: carol@example.org\nSubject: three\n\nThird.\n";
    Toc *inbox = Table(kMbxIdnInbox);
    const UInt32 before = FleTocSmrCnt(inbox, 0);
    g_both = true;
    CmdImpJob(nullptr, nullptr);
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(Reports(), 0u) << "code " << LastReport();
    EXPECT_EQ(FleTocSmrCnt(inbox, 0), before) << "nothing landed in In";

    // Saved with the tree: "Mbx" names both new mailboxes at the top level.
    const std::map<std::string, UInt16> names = MbxNames(root_ + "/config/TovanoSpool/Mail Spool/Mbx");
    ASSERT_EQ(names.count("list.mbox 1"), 1u);
    ASSERT_EQ(names.count("team_2026"), 1u);
    struct Want {
        std::string mailbox;
        std::vector<std::string> subjects;
    } const wants[] = {{"list.mbox 1", {"one", "two"}}, {"team_2026", {"three"}}};
    for (const Want &w : wants) {
        SCOPED_TRACE(w.mailbox);
        Mbx *mbx = FleMbxFndBid(names.at(w.mailbox), nullptr, nullptr);
        ASSERT_NE(mbx, nullptr);
        EXPECT_EQ(mbx->parent, kMbxIdnTop);
        std::vector<std::string> subjects;
        for (const StoredMail &m : ReadMailbox(mbx))
            subjects.push_back(m.headers.count("Subject") ? m.headers.at("Subject") : "");
        EXPECT_EQ(subjects, w.subjects) << "its own messages, in file order";
        Toc *toc = FleTocFndBid(mbx);
        ASSERT_NE(toc, nullptr);
        ASSERT_EQ(FleTocSmrCnt(toc, 0), w.subjects.size());
        for (PavQdrEmt *e = toc->tree ? toc->tree->head : nullptr; e; e = e->next)
            EXPECT_TRUE(static_cast<TocSmr *>(e->data)->flags & kSmrUnread) << "filed unread";
    }
    EXPECT_EQ(FleMbxFndBid(names.at("list.mbox"), nullptr, nullptr)->name[0], 9) << "the old mailbox keeps its name";
    EXPECT_EQ(FleTocSmrCnt(FleTocFndBid(FleMbxFndBid(names.at("list.mbox"), nullptr, nullptr)), 0), 0u);
}

TEST_F(ImportChoice, AFileGoneBeforeItIsReadMakesNoMailbox)
{
    const size_t mailboxes = PavQdrCnt(global_mbx->perm, 0);
    CmdImpJob(nullptr, nullptr);
    // Chosen in the dialog, then gone before the job reads it.
    ASSERT_EQ(std::remove((folder_ + "/list.mbox").c_str()), 0);
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(LastReport(), kErrOpenRead);
    EXPECT_EQ(PavQdrCnt(global_mbx->perm, 0), mailboxes) << "no empty mailbox is left";
}

TEST_F(ImportChoice, IntoAChosenMailbox)
{
    // The file into a chosen mailbox (the popup's first item, In).
    Toc *inbox = Table(kMbxIdnInbox);
    const UInt32 before = FleTocSmrCnt(inbox, 0);
    const size_t mailboxes = PavQdrCnt(global_mbx->perm, 0);
    g_mailbox = 1;
    CmdImpJob(nullptr, nullptr);
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(Reports(), 0u);
    EXPECT_EQ(FleTocSmrCnt(inbox, 0), before + 2);
    EXPECT_EQ(PavQdrCnt(global_mbx->perm, 0), mailboxes) << "no mailbox made";
}

// The rows of a table of contents file as python3 reads them: "me" or "-",
// the subject and the address the list shows.
std::vector<std::string> TocRows(const std::string &path)
{
    std::string out;
    EXPECT_EQ(TestRun({std::string(test_common::kSystemPython),
                       std::string(TOVANO_SOURCE_DIR) + "/tests/transfer/toc_rows.py", path},
                      &out),
              0)
        << out;
    std::vector<std::string> rows;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        rows.push_back(line);
    return rows;
}

// Letters of others imported from a file stay theirs: only a From holding
// one of the accounts' addresses, with no Received line before it, makes a
// message the user's own (its row then shows the recipient).  The table
// written to disk says so, the new mailbox's window shows it, and a forward
// from that window quotes the real sender.
TEST_F(ImportChoice, ImportedLettersOfOthersKeepTheirSenders)
{
    std::ofstream(folder_ + "/list.mbox", std::ios::binary | std::ios::trunc)
        << "From ann@x.example Mon Dec 14 09:00:00 2026\nFrom: Ann <ann@x.example>\nTo: owner@example.org\n"
           "Subject: one\n\nFirst.\n\n"
           "From ann@x.example Mon Dec 14 10:00:00 2026\nTo: owner@example.org\nFrom: Ann <ann@x.example>\n"
           "Subject: two\n\nSecond.\n\n"
           "From taro@y.example Mon Dec 14 11:00:00 2026\n"
           "From: =?iso-2022-jp?b?GyRCOzNFREJATzobKEI=?= <taro@y.example>\nTo: Owner <owner@example.org>\n"
           "Subject: three\n\nThird.\n\n"
           "From owner@example.org Mon Dec 14 12:00:00 2026\nFrom: Owner <owner@example.org>\n"
           "To: bob@z.example\nSubject: four\n\nFourth.\n\n"
           "From owner@example.org Mon Dec 14 13:00:00 2026\n"
           "Received: from relay.example by mx.example; Mon, 14 Dec 2026 13:00:00 +0000\n"
           "From: Owner <owner@example.org>\nTo: bob@z.example\nSubject: five\n\nFifth.\n";
    CmdImpJob(nullptr, nullptr);
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(Reports(), 0u) << "code " << LastReport();
    const std::map<std::string, UInt16> names = MbxNames(root_ + "/config/TovanoSpool/Mail Spool/Mbx");
    ASSERT_EQ(names.count("list.mbox"), 1u);
    Mbx *mbx = FleMbxFndBid(names.at("list.mbox"), nullptr, nullptr);
    ASSERT_NE(mbx, nullptr);
    Toc *toc = FleTocFndBid(mbx);
    ASSERT_NE(toc, nullptr);

    // The table on disk: the sender for letters of others, the recipient
    // for the user's own.
    Str63 tocName;
    FleTocFilNam(toc, 1, tocName);
    const std::vector<std::string> rows =
        TocRows(MailboxPath(std::string(reinterpret_cast<const char *>(tocName + 1), tocName[0])));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], "-\tone\tAnn <ann@x.example>");
    EXPECT_EQ(rows[1], "-\ttwo\tAnn <ann@x.example>");
    EXPECT_EQ(rows[2].substr(0, 8), "-\tthree\t");
    EXPECT_NE(rows[2].find("<taro@y.example>"), std::string::npos) << rows[2];
    EXPECT_EQ(rows[3], "me\tfour\tbob@z.example");
    EXPECT_EQ(rows[4], "-\tfive\tOwner <owner@example.org>") << "a Received line came before the From";

    // What the program's start gives the compose window.
    WindowStartUp();
    // The mailbox's window: the first row selected by a click, then the
    // toolbar's Forward.
    WindowRef w = WinFolHokOpn(mbx, false);
    ASSERT_NE(w, nullptr);
    Pump();
    auto *fol = reinterpret_cast<WinFolRfc *>(WinRfcGet(w));
    ASSERT_NE(fol->toc, nullptr);
    for (PavQdrEmt *e = fol->toc->tree->head; e; e = e->next) {
        const auto *smr = static_cast<const TocSmr *>(e->data);
        const std::string subject = smr->subj ? smr->subj : "";
        EXPECT_EQ((smr->flags & kSmrFromMe) != 0, subject == "four") << subject;
    }
    const Rect row = screen_probe::list_row(w, 0);
    hs::click(Point{SInt16((row.top + row.bottom) / 2), SInt16(row.left + 40)});
    Pump();
    // The program's own loop idles: the menus and the toolbar follow the
    // selection.
    for (int i = 0; i < 5; i++)
        EvtLopOne();
    ASSERT_EQ(fol->toc->selected, 1u);
    const TocSmr *chosen = nullptr;
    for (PavQdrEmt *e = fol->toc->tree->head; e; e = e->next)
        if (e->flags & kTocEmtSelected)
            chosen = static_cast<const TocSmr *>(e->data);
    ASSERT_NE(chosen, nullptr);
    ASSERT_FALSE(chosen->flags & kSmrFromMe);
    // Forward, as the toolbar's button and the Message menu's item give it
    // to the window.
    WinFolTolCmdCmp(w, 3, 0);
    Pump();
    WinWrtRfc *compose = WinWrtGet(FrontWindow());
    ASSERT_NE(compose, nullptr) << "the forward's window is in front";
    const WegEmt *body = FleWegFndBid(compose->doc, kWegBody);
    ASSERT_NE(body, nullptr);
    Handle shown = FleWegGetTxt(body);
    const std::string text = shown ? std::string(*shown, size_t(GetHandleSize(shown))) : "";
    EXPECT_NE(text.find("Ann <ann@x.example>"), std::string::npos) << text;
    EXPECT_EQ(text.find("From: owner@example.org"), std::string::npos) << text;
    EXPECT_EQ(text.find("From: Owner <owner@example.org>"), std::string::npos) << text;
    // Nothing typed: it closes without asking.
    WinDitSet(FrontWindow(), 0);
    compose->rfc.close(FrontWindow());
    Pump();
    WinRfcGet(w)->close(w);
    CmdCmpSet(nullptr);
}

}  // namespace
