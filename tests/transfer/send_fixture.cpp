/*
 * Drives the mail program's windows, menus and background jobs inside a test, against a sandboxed
 * mail store and a local SMTP sink. SetUp opens the store, makes an account and puts a
 * one-signature list in place of the global one; TearDown closes the windows and puts the global
 * state back. A typical test makes a draft or inbox message, opens it through FolderWith, Reader
 * or MessageCommand, types into fields, then calls SendNow, which runs the jobs and returns what
 * the sink received. Other helpers read the mailbox files back and count error reports relative to
 * the number noted in SetUp.
 */
#include "tests/transfer/send_fixture.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "compose_windows/compose_closing.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_saving.h"
#include "compose_windows/compose_window.h"
#include "foundation/latin1_text.h"
#include "platform/system/script.h"
#include "read_windows/read_window.h"
#include "shell/font_records.h"
#include "shell/menu_commands.h"
#include "shell/window_hooks.h"
#include "shell/window_positions.h"
#include "store/header_names.h"
#include "store/preferences.h"
#include "store/templates.h"
#include "transfer/compose_command.h"
#include "transfer/send_job.h"
#include "views/object_hooks.h"
#include "shell/information_dialogs.h"
#include "shell/job_stand_ins.h"
#include "shell/menu_adjust.h"
#include "shell/progress_window.h"
#include "shell/window_base.h"
#include "store/document_completion.h"
#include "store/draft_files.h"
#include "store/message_files.h"
#include "store/general_state.h"
#include "store/mailbox_file.h"
#include "store/mailboxes.h"
#include "store/message_parser.h"
#include "store/signatures.h"
#include "store/spool_folder.h"
#include "store/toc_files.h"
#include "store/toc_loading.h"
#include "store/toc_lookups.h"
#include "store/toc_names.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/window_loop.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/transfer/store_sandbox.h"
#include "transfer/jobs.h"
#include "transfer/send_hook.h"
#include "platform/menus/menus.h"
#include "tests/common/hex.h"

namespace wl = window_loop;
namespace fs = std::filesystem;

namespace {

// The tables are written first, and the mailbox list only when that returned 0, so the caller gets
// the first error met.
SInt16 SaveAll()
{
    if (SInt16 err = FleTocFioWrtAll())
        return err;
    return FleMbxFioWrt();
}


// Copies the bytes into a new handle, which whoever receives the result then owns. Signature text
// and draft fields are both filled this way.
Handle TextHandle(const std::string &text)
{
    Handle h = nullptr;
    EXPECT_EQ(PtrToHand(text.data(), &h, long(text.size())), noErr);
    return h;
}

}  // namespace

void SendStoreTest::SetUp()
{
    wl::fresh();
    StoreSandboxOpen("tovano-send", &root_);
    // A fatal assertion inside the sandbox helper returns only from that helper, so it has to be
    // tested for here before the store is used.
    if (HasFatalFailure())
        return;
    account_ = std::make_unique<SmtpAccount>();
    account_->SetText(kAcoTxtNam, "Owner");
    account_->SetText(kAcoTxtFul, "Owner");
    FleAcoMrkAll();
    // The global pointer is aimed at a member of the fixture, so TearDown must restore the saved
    // one before the fixture is destroyed.
    savedSig_ = global_sig;
    sig_.list = PavLstNew(0);
    global_sig = &sig_;
    Sig *sig = FleSigNew();
    // The name is a Pascal string: a length byte of 3, then three characters with no terminator.
    sig->name[0] = 3;
    std::memcpy(sig->name + 1, "Sig", 3);
    // The handle that came with the new signature is released before the field is overwritten,
    // since no other pointer to it is kept here.
    DisposeHandle(sig->text);
    sig->text = TextHandle("-- \rThe owner");
    EXPECT_EQ(PavLstCat(sig_.list, sig, 0), 0);
    ThrJobSavSet(SaveAll);
    ThrJobMsgParHokSet();
    SmtEncHokIns();
    // The report count isn't reset between tests, so this is the baseline. With 4 here and 6
    // later, Reports gives 2.
    reports_ = DlgInfRptGet()->count;
}

void SendStoreTest::TearDown()
{
    // The search starts again from the top after each close, so no pointer to a closed window is
    // followed.
    for (WindowRef w; (w = WinFnd(kWinKndRed)) != nullptr;)
        WinRedCls(w);
    // Compose windows close through their own slot, which frees their
    // documents (and a never-saved draft's summary).
    for (WindowRef w = FrontWindow(); w;) {
        // The next window is fetched first because closing may free this one.
        WindowRef next = GetNextWindow(w);
        if (WinWrtRfc *rfc = WinWrtGet(w)) {
            if (WinWrtIssTep(w))
                rfc->clsNoAsk = 1;
            else
                WinDitSet(w, 0);  // a never-saved draft is given up, its summary freed
            WinWrtCls(w);
        }
        w = next;
    }
    wl::clear();
    MenusResetForTesting();  // the menus the compose windows loaded
    CmdSndSelSet(nullptr);
    CmdDrfTooNmlSet(nullptr);
    // Only a test that called SetUpAs has a saved character set to put back.
    if (setUpChosen_) {
        global_prf->charset = savedCharset_;
        gLatin1ToMacTable = nullptr;
        gMacToLatin1Table = nullptr;
        ResetSystemLanguageFromLocale();
    }
    ThrJobSavSet(nullptr);
    PavLstFre(sig_.list, FleSigFre, 0);
    global_sig = savedSig_;
    account_.reset();
    StoreSandboxClose(root_);
}

// Runs at least three passes even with no event waiting, then goes on while EventAvail sees one.
// EventAvail only peeks, so the passes themselves must consume the events; the limit of 10000 ends
// the loop if they never run out.
void SendStoreTest::Pump()
{
    EventRecord e;
    for (int i = 0; i < 10000 && (EventAvail(everyEvent, &e) || i < 3); i++)
        wl::run(1);
}

// Selects the window and pumps before adjusting the menus, so that they are adjusted with this
// window in front. The command then goes straight to the window's own menu handler, which must
// return true. A null window ends this helper only; the calling helper carries on.
void SendStoreTest::MenuCommand(WindowRef w, UInt32 command)
{
    ASSERT_NE(w, nullptr);
    SelectWindow(w);
    Pump();
    MnuAdj();
    EXPECT_TRUE(WinRfcGet(w)->menu(w, command, 0)) << command;
    Pump();
}

// The window list runs from front to back, so the first match is the frontmost window of that
// kind. Returns null when there is none.
WindowRef SendStoreTest::FrontOfKind(SInt16 kind)
{
    for (WindowRef w = GetWindowList(); w; w = GetNextWindow(w))
        if (WinGetKnd(w) == kind)
            return w;
    return nullptr;
}

// The click comes first to put the focus in the field; the scripted text carries no target of its
// own.
void SendStoreTest::TypeInto(WindowRef w, WegEmt *field, const std::string &utf8)
{
    ASSERT_NE(field, nullptr);
    WinWrtWegClkClk(w, field);
    host_script::text(utf8);
    Pump();
}

// Returns the stored bytes without converting them, and an empty string for a null field or one
// without text.
std::string SendStoreTest::FieldText(const WegEmt *e)
{
    Handle h = e ? FleWegGetTxt(e) : nullptr;
    return h ? std::string(*h, size_t(GetHandleSize(h))) : std::string();
}

void SendStoreTest::WindowStartUp()
{
    CmdSndIns();
    CmdCmpIns();
    // This global outlives a single test, so it is set up only when still missing.
    if (!global_hrp) {
        ASSERT_EQ(GblInt_hrp(), 0);
    }
    FntInt();
    WeeHokIns();
    WinPosRst();
    WinPosLod(nullptr);
}

void SendStoreTest::SetUpAs(bool japanese)
{
    // Only the first call in a test saves the character set. A second call would otherwise save
    // the value set by the first, and TearDown would restore the wrong one.
    if (!setUpChosen_)
        savedCharset_ = global_prf->charset;
    setUpChosen_ = true;
    SetSystemLanguage(japanese ? langJapanese : langEnglish);
    global_prf->charset = japanese ? kPrfChrJpn : kPrfChrLt1;
    // The program loads the Latin-1 tables at its start in either set-up.
    ASSERT_EQ(LtnInt(FOUR_CHAR_CODE("Tble"), 128, 129), 0);
}

// Opens the mailbox's window and leaves the given message as the only selected row, ready for a
// command that acts on the selection. The walk continues after the match because later rows must
// be deselected too.
WindowRef SendStoreTest::FolderWith(const TocSmr *smr, UInt16 mailbox)
{
    WindowRef folder = WinFolHokOpn(FleMbxFndBid(mailbox, nullptr, nullptr), true);
    Pump();
    Toc *toc = Table(mailbox);
    bool found = false;
    for (PavQdrEmt *e = toc->tree ? toc->tree->head : nullptr; e; e = e->next) {
        e->flags &= ~kTocEmtSelected;
        if (e->data == smr) {
            e->flags |= kTocEmtSelected;
            found = true;
        }
    }
    EXPECT_TRUE(found) << "the message is a row of the mailbox";
    toc->selected = 1;
    return folder;
}

WindowRef SendStoreTest::Reader(const TocSmr *smr, UInt16 mailbox)
{
    MenuCommand(FolderWith(smr, mailbox), kMnuCmdOpn);
    return FrontOfKind(kWinKndRed);
}

// Opens the message in a reader, gives the command there and returns the frontmost compose window,
// or null if no reader opened.
WindowRef SendStoreTest::MessageCommand(const TocSmr *smr, UInt32 item, UInt16 mailbox)
{
    WindowRef reader = Reader(smr, mailbox);
    EXPECT_NE(reader, nullptr);
    if (!reader)
        return nullptr;
    MenuCommand(reader, MnuCmdQut(item));
    return FrontOfKind(kWinKndCmp);
}

std::string SendStoreTest::SendNow(WindowRef w, SmtpSink &sink)
{
    constexpr UInt32 kSendNow = 64;  // of the Message menu
    account_->SetText(kAcoTxtSmt, "127.0.0.1:" + std::to_string(sink.port()));
    const size_t before = sink.Messages().size();
    MenuCommand(w, MnuCmdQut(kSendNow));
    EXPECT_TRUE(RunJobs());
    EXPECT_EQ(Reports(), 0u) << "code " << LastReport();
    const auto messages = sink.Messages();
    return messages.size() == before + 1 ? messages.back().data : std::string();
}

Toc *SendStoreTest::Table(UInt16 id) { return FleTocFndBid(FleMbxFndBid(id, nullptr, nullptr)); }

// The name must fit a one-byte length and the field itself. The table is tied to the mailbox
// through its mbx pointer, and both are added to the global lists; the returned pointer is
// borrowed from there.
Mbx *SendStoreTest::UserMailbox(const std::string &name)
{
    Mbx *mbx = FleMbxNew(FleMbxGetNid());
    mbx->name[0] = UInt8(name.size());
    std::memcpy(mbx->name + 1, name.data(), name.size());
    EXPECT_EQ(PavQdrCat(global_mbx->perm, mbx, 0), 0);
    Toc *toc = FleTocNew(kTocBktMbx);
    toc->mbx = mbx;
    mbx->smr_loaded = 1;
    EXPECT_EQ(PavLstCat(global_toc->list, toc, 0), 0);
    return mbx;
}

// Builds a compose document as a list of label and text fields, generates its summary, writes the
// message file under the summary's two time values, and only then adds the summary to the drafts
// table. The document is freed at the end; the returned summary stays in the table.
TocSmr *MakeDraft(const DraftSpec &spec, Aco *account, UInt32 *stamp)
{
    Weg *doc = PavLstNew(0);
    auto add = [&](SInt16 kind, UInt8 title, const std::string &text) {
        WegEmt *e = FleWegNew(kind, title, 0);
        if (!text.empty())
            e->text = TextHandle(text);
        EXPECT_EQ(PavLstCat(doc, e, 0), 0);
        return e;
    };
    add(0, 1, "To:");
    add(1, 0, spec.to);
    add(6, 1, "Subject:");
    add(7, 0, spec.subject);
    WegEmt *body = add(kWegBody, 0, spec.body);
    FleWegOptChrSet(body, 1);
    if (spec.replyTo)
        FleWegOptRfmSet(body, 1, spec.replyTo);
    if (spec.fromMbx)
        FleWegOptMbxSet(body, spec.fromMbx);
    EXPECT_EQ(FleWegAddMsc(doc, nullptr, account, 3, 0), 0);
    Toc *drafts = FleTocFndBid(FleMbxFndBid(kMbxIdnDraft, nullptr, nullptr));
    TocSmr *smr = FleTocSmrNewWeg(drafts);
    // The caller must keep one counter for all its drafts. Starting from 0, two summaries that
    // both have dSecs 100 become 101 and 102.
    smr->dSecs += ++*stamp;  // two drafts of one tick get files of their own
    EXPECT_EQ(FleWegSmrGen(doc, smr), 0);
    EXPECT_EQ(FleWegFioWrt(doc, smr->secs, smr->dSecs), 0);
    smr->flags |= spec.flags;
    EXPECT_EQ(FleTocCat(drafts, smr, 0), 0);
    FleWegFreAll(doc);
    return smr;
}

// Writes the message to a temporary file behind a mailbox separator line, runs the import parser
// on it with the inbox as target, and returns the table's last row. The count check confirms that
// exactly one row was added.
TocSmr *SendStoreTest::InboxMessage(const std::string &message, UInt32 flags)
{
    Toc *inbox = Table(kMbxIdnInbox);
    const size_t before = inbox->tree ? PavQdrCnt(inbox->tree, 1) : 0;
    PavFio *src = nullptr;
    {
        const std::string path = MailboxPath("source.tmp");
        std::string text = "From ???@??? Mon Jan  5 10:00:00 2026\r" + message;
        // Lines end in a bare return in the file. Callers should pass plain newlines, as a CR LF
        // pair would turn into two returns.
        for (char &c : text)
            c = c == '\n' ? '\r' : c;
        FILE *f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        // The octal escape \012 is the Pascal length byte, 10, for the ten characters of
        // source.tmp.
        src = FleMsgFioOpn(reinterpret_cast<const unsigned char *>("\012source.tmp"), 0);
    }
    EXPECT_NE(src, nullptr);
    MsgPar par = {};
    EXPECT_EQ(FleMsgParBgn(&par, nullptr, kMsgParImp, kMbxIdnTmp, src, inbox, inbox, 0, 0, 1, 0), 0);
    EXPECT_EQ(FleMsgPar(&par), 0);
    FleMsgParEnd(&par);
    std::remove(MailboxPath("source.tmp").c_str());
    PavQdrEmt *last = inbox->tree ? inbox->tree->tail : nullptr;
    EXPECT_EQ(PavQdrCnt(inbox->tree, 1), before + 1);
    auto *smr = last ? static_cast<TocSmr *>(last->data) : nullptr;
    if (smr)
        smr->flags |= flags;
    return smr;
}

bool SendStoreTest::RunJobs(const std::function<void()> &onPass)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // One pass runs before the first count, to give a newly started job the chance to open its
    // progress window; a count of 0 would otherwise look like the end.
    wl::run(1);
    while (WinPgsOpnCnt() > 0 && std::chrono::steady_clock::now() < deadline) {
        wl::run(1);
        if (onPass)
            onPass();
    }
    // False means that a progress window was still open when the 120 seconds ran out.
    return WinPgsOpnCnt() == 0;
}

std::string SendStoreTest::MailboxPath(const std::string &name) const
{
    return root_ + "/config/TovanoSpool/Mail Spool/Mailbox/" + name;
}

std::string SendStoreTest::MessageFileName(const Mbx *mbx) const
{
    Toc *toc = FleTocFndBid(mbx);
    Str63 name;
    FleTocFilNam(toc, 0, name);
    return std::string(reinterpret_cast<const char *>(name + 1), name[0]);
}

std::vector<StoredMail> SendStoreTest::ReadMailbox(const Mbx *mbx) { return ReadMailboxFile(MessageFileName(mbx)); }

// A Python script parses the file and prints a "message" line for each mail, followed by key, tab
// and hex value. For example, "header Subject", a tab and 4869 stores "Hi" under "Subject". Hex
// keeps tabs and line breaks in a value from splitting the line.
std::vector<StoredMail> SendStoreTest::ReadMailboxFile(const std::string &name)
{
    std::vector<StoredMail> out;
    std::string output;
    const int status = TestRun({test_common::kSystemPython,
                                std::string(TOVANO_SOURCE_DIR) + "/tests/transfer/mbox_read.py", MailboxPath(name)},
                               &output);
    EXPECT_EQ(status, 0) << output;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line == "message") {
            out.emplace_back();
            continue;
        }
        const size_t tab = line.find('\t');
        // Lines without a tab, or before the first "message" line, have no mail to go to and are
        // skipped.
        if (tab == std::string::npos || out.empty())
            continue;
        const std::string key = line.substr(0, tab), value = test_common::FromHex(line.substr(tab + 1));
        if (key == "body")
            out.back().body = value;
        else if (key.compare(0, 7, "header ") == 0)
            out.back().headers[key.substr(7)] = value;
    }
    return out;
}

// Lists the summaries in table order. The table still owns them, so the pointers last only as long
// as their rows.
std::vector<TocSmr *> SendStoreTest::Drafts()
{
    std::vector<TocSmr *> out;
    Toc *toc = Table(kMbxIdnDraft);
    for (PavQdrEmt *e = toc && toc->tree ? toc->tree->head : nullptr; e; e = e->next)
        out.push_back(static_cast<TocSmr *>(e->data));
    return out;
}

// Gives the code only if a report came in since SetUp, so one left by an earlier test isn't
// returned.
SInt16 SendStoreTest::LastReport() const { return DlgInfRptGet()->count != reports_ ? DlgInfRptGet()->code : 0; }

UInt32 SendStoreTest::Reports() const { return DlgInfRptGet()->count - reports_; }
