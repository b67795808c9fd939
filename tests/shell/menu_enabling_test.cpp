// The enable entries for a table of front windows (stand-in records of each
// kind and state), running jobs and the network pause: exactly the entries
// listed are on after a full adjust.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "shell/dialog_stand_ins.h"
#include "shell/global_records.h"
#include "shell/menu_adjust.h"
#include "shell/progress_window.h"
#include "tests/shell/enabling_fixture.h"

namespace {

using Setup = std::function<void(class MenuEnablingTable &)>;

struct Row {
    const char *name;
    Setup setup;
    std::set<int> on;  // entries 0 to 62, 66, 67 that are on
};

class MenuEnablingTable : public EnablingTest, public ::testing::WithParamInterface<Row> {
public:
    using EnablingTest::Clipboard;
    using EnablingTest::Folder;
    using EnablingTest::Front;
    using EnablingTest::Job;
    using EnablingTest::Pause;
    using EnablingTest::Summary;
    using EnablingTest::System;
    using EnablingTest::Text;
    using EnablingTest::TocOf;
    using MenuTest::AddMailbox;
    using MenuTest::AddSignature;
};

// Entries always on: the toolbars (0) and Page Setup (9).  With nothing in
// front and nothing running: checking mail (6), Accounts (11), Mail item 4
// (38), the find window and the read toolbar's idle entries (51, 53), Special
// items 14 and 17 (60, 61).
const std::set<int> kIdle = {0, 6, 9, 11, 38, 51, 53, 60, 61};

std::set<int> With(std::set<int> base, std::initializer_list<int> add, std::initializer_list<int> remove = {})
{
    for (int e : add)
        base.insert(e);
    for (int e : remove)
        base.erase(e);
    return base;
}

// A folder window on a user mailbox: 3 rows, 2 selected.
const std::set<int> kFolder =
    With(kIdle, {1, 2, 3, 5, 8, 19, 20, 26, 33, 34, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 59, 66, 67});

const Row kRows[] = {
    {"NoWindow", [](MenuEnablingTable &) {}, kIdle},
    {"AccountsDialog", [](MenuEnablingTable &) { DlgAcoOpn(); },
     // Cut, Copy and Paste reach the dialog; checking mail and Special 14 wait
     // for it to close.
     With(kIdle, {14, 15, 16, 66}, {6, 60})},
    {"AboutWindow", [](MenuEnablingTable &t) { t.Front(kWinKndAbt); }, With(kIdle, {2, 66})},
    {"FolderWindow", [](MenuEnablingTable &t) { t.Folder(t.AddMailbox("Work", kMbxIdnTop), 3, 2); }, kFolder},
    {"FolderAllSelected", [](MenuEnablingTable &t) { t.Folder(t.AddMailbox("Work", kMbxIdnTop), 3, 3); },
     With(kFolder, {}, {19})},
    {"FolderWhileReceiving",
     [](MenuEnablingTable &t) {
         t.Folder(t.AddMailbox("Work", kMbxIdnTop), 3, 2);
         t.Job(kPgsModRcv);
     },
     // No deleting, filtering, transferring or thread rebuild beside a
     // mailbox job; no checking, no Accounts, no Empty Trash, Special 14 or
     // Import.
     With(kFolder, {}, {3, 6, 11, 42, 43, 48, 51, 53, 60, 61})},
    {"PausedReceivingTrashFull",
     [](MenuEnablingTable &t) {
         t.Folder(t.AddMailbox("Work", kMbxIdnTop), 3, 2);
         t.Summary(t.TocOf(t.System(kMbxIdnTrash)), 0, false);
         t.Job(kPgsModRcv);
         t.Pause(true);
     },
     // Empty Trash and Special 14 come back with the pause; Import would
     // collide with the receive job and stays off.
     With(kFolder, {56, 57}, {3, 6, 11, 42, 43, 48, 51, 53, 61})},
    {"PausedCompactingTrashFull",
     [](MenuEnablingTable &t) {
         t.Summary(t.TocOf(t.System(kMbxIdnTrash)), 0, false);
         t.Job(kPgsModGar);
         t.Pause(true);
     },
     // Compacting collides with emptying the Trash and with importing (its
     // progress window is in front).
     {0, 9, 11, 38, 56, 60, 66}},
    {"PausedNothingRunningTrashFull",
     [](MenuEnablingTable &t) {
         t.Summary(t.TocOf(t.System(kMbxIdnTrash)), 0, false);
         t.Pause(true);
     },
     With(kIdle, {56, 57}, {6})},
    {"FolderFilteringInItsBar",
     [](MenuEnablingTable &t) {
         WinStdRfc *w = t.Folder(t.AddMailbox("Work", kMbxIdnTop), 3, 2);
         w->fol.barShw[kFolBarQfl] = 1;
         WEDispose(w->fol.tedFld[kFolTedSbj]);  // the window's own empty field
         w->fol.tedFld[kFolTedSbj] = t.Text(w, "abc", 0, 2);
         w->fol.tedAct = kFolTedSbj;
         w->fol.extRun = 1;
     },
     With(kIdle, {2, 13, 14, 15, 18, 26, 50, 59, 66, 67})},
    {"DraftFolderSendable",
     [](MenuEnablingTable &t) { t.Folder(t.System(kMbxIdnDraft), 2, 1, kSmrDraft); },
     // No Reply or Forward, no Save As; Send Again, send now and later.
     With(kIdle, {1, 2, 3, 8, 19, 20, 26, 33, 34, 41, 42, 43, 44, 50, 54, 55, 59, 66, 67})},
    {"DraftFolderBeingSent",
     [](MenuEnablingTable &t) {
         t.Folder(t.System(kMbxIdnDraft), 2, 1, kSmrDraft | kSmrSndNow);
         t.Job(kPgsModSnd);
     },
     // The selected draft is being sent: no Delete, no sending now, nothing
     // that moves messages beside the send job.
     With(kIdle, {1, 2, 8, 19, 20, 26, 33, 34, 41, 44, 50, 55, 59, 66, 67}, {6, 11, 51, 53, 60, 61})},
    {"ComposeDraftInSendPaused",
     [](MenuEnablingTable &t) {
         WinStdRfc *w = t.Front(kWinKndCmp);
         Toc *draft = t.TocOf(t.System(kMbxIdnDraft));
         w->wrt.mode = kWrtModDrf;
         w->wrt.smr = t.Summary(draft, kSmrDraft | kSmrSndWait, false);
         static WegEmt body;
         body = WegEmt{};
         body.kind = kWrtFldBdy;
         body.view = t.Text(w, "Hello", 0, 5);
         w->wrt.actFld = w->wrt.bdyFld = &body;
         t.Job(kPgsModSnd);
         t.Pause(true);
     },
     // Waiting in the send job: Copy and Select None only, and no Delete
     // even with the network paused.
     {0, 2, 5, 9, 15, 20, 26, 33, 34, 35, 38, 41, 42, 49, 60, 61, 66, 67}},
    {"ComposeNewDraftHeaderField",
     [](MenuEnablingTable &t) {
         WinStdRfc *w = t.Front(kWinKndCmp);
         w->wrt.mode = kWrtModDrf;
         w->wrt.newDoc = 1;
         static WegEmt to, body;
         to = WegEmt{};
         to.kind = 1;
         to.view = t.Text(w, "ab", 0, 1);
         body = WegEmt{};
         body.kind = kWrtFldBdy;
         body.view = t.Text(w, "text", 0, 0);
         w->wrt.actFld = &to;
         w->wrt.bdyFld = &body;
         t.Clipboard("pasted");
     },
     With(kIdle, {2, 5, 14, 15, 16, 17, 18, 19, 20, 26, 29, 30, 31, 32, 33, 34, 35, 42, 49, 52, 54, 55, 66, 67})},
    {"ComposeStandardTemplateBody",
     [](MenuEnablingTable &t) {
         WinStdRfc *w = t.Front(kWinKndCmp);
         w->wrt.mode = kWrtModTplRpl;
         static WegEmt body;
         body = WegEmt{};
         body.kind = kWrtFldBdy;
         body.readOnly = 0;
         body.view = t.Text(w, "", 0, 0);
         w->wrt.actFld = w->wrt.bdyFld = &body;
     },
     // The whole empty body counts as all selected; the body's own items are
     // on, the draft-only ones (Edit 24, the Mail items) off.
     With(kIdle, {2, 5, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 33, 34, 35, 66, 67})},
    {"ReadWindowInTrashWithSelection",
     [](MenuEnablingTable &t) {
         WinStdRfc *w = t.Front(kWinKndRed);
         Toc *trash = t.TocOf(t.System(kMbxIdnTrash));
         w->red.toc = trash;
         w->red.smr = t.Summary(trash, 0, false);
         w->red.we = t.Text(w, "Hello world", 0, 5, true);
     },
     With(kIdle, {2, 5, 8, 10, 15, 19, 20, 26, 33, 34, 35, 39, 40, 41, 42, 43, 44, 45, 49, 50, 56, 57, 59, 62, 66, 67})},
    {"ReadWindowPatchMode",
     [](MenuEnablingTable &t) {
         WinStdRfc *w = t.Front(kWinKndRed);
         Toc *inbox = t.TocOf(t.System(kMbxIdnInbox));
         w->red.toc = inbox;
         w->red.smr = t.Summary(inbox, 0, false);
         w->red.we = t.Text(w, "Hello world", 0, 0);
         w->red.pch_shw = w->red.pch_mod = 1;
     },
     // Editing in place: the pane is writable text, the message commands
     // wait but for the status, which leaves the text alone.
     With(kIdle, {2, 8, 10, 19, 22, 24, 25, 26, 27, 28, 33, 44, 45, 49, 59, 62, 66, 67}, {38})},
    {"MailboxWindowUserMailbox",
     [](MenuEnablingTable &t) {
         Mbx *work = t.AddMailbox("Work", kMbxIdnTop);
         WinStdRfc *w = t.Front(kWinKndMbx);
         w->mbx.selRow = SInt32(FleMbxFndRowBid(work->id));
         FleMbxFndBid(work->id, &w->mbx.selLvl, &w->mbx.selEmt);
         work->selected = 1;
     },
     With(kIdle, {1, 2, 3, 8, 20, 26, 59, 66, 67})},
    {"MailboxWindowParentMailbox",
     [](MenuEnablingTable &t) {
         Mbx *work = t.AddMailbox("Work", kMbxIdnTop);
         t.AddMailbox("Old", work->id);
         WinStdRfc *w = t.Front(kWinKndMbx);
         w->mbx.selRow = SInt32(FleMbxFndRowBid(work->id));
         FleMbxFndBid(work->id, &w->mbx.selLvl, &w->mbx.selEmt);
         work->selected = 1;
     },
     With(kIdle, {1, 2, 8, 20, 26, 59, 66, 67})},
    {"SignatureWindowOneSignature",
     [](MenuEnablingTable &t) {
         t.AddSignature("Only");
         WinStdRfc *w = t.Front(kWinKndSig);
         w->sig.selPos = 0;
         w->sig.focus = kSigFocTxt;
         w->sig.pane = t.Text(w, "abc", 1, 1);
     },
     With(kIdle, {2, 19, 26, 66})},
    {"SignatureWindowTwoSignatures",
     [](MenuEnablingTable &t) {
         t.AddSignature("One");
         t.AddSignature("Two");
         WinStdRfc *w = t.Front(kWinKndSig);
         w->sig.selPos = 1;
         w->sig.focus = kSigFocTxt;
         w->sig.pane = t.Text(w, "abc", 1, 1);
     },
     With(kIdle, {2, 3, 19, 26, 66})},
    {"NicknameWindowNoPane", [](MenuEnablingTable &t) { t.Front(kWinKndNic); }, With(kIdle, {2, 19, 26, 66})},
    {"FindWindowWordsField",
     [](MenuEnablingTable &t) {
         WinStdRfc *w = t.Front(kWinKndFnd);
         w->fnd.fld[0] = t.Text(w, "word", 0, 4);
         w->fnd.focus = 0;
         t.Clipboard("x");
     },
     With(kIdle, {2, 14, 15, 16, 18, 20, 26, 66})},
    {"RemoteWindowAllSelected",
     [](MenuEnablingTable &t) {
         WinStdRfc *w = t.Front(kWinKndRmt);
         w->rmt.rfc.lst.rowCount = 2;
         w->rmt.selCnt = 2;
     },
     With(kIdle, {20, 66, 67})},
    {"ProgressWindowInFront",
     [](MenuEnablingTable &t) {
         t.Job(kPgsModRcv);
         SelectWindow(FrontWindow());
     },
     {0, 9, 38, 66}},
};

TEST_P(MenuEnablingTable, EntriesFollowTheFrontWindowJobsAndPause)
{
    Build();
    GetParam().setup(*this);
    MnuAdj();
    EXPECT_EQ(Enabled(), GetParam().on);
    // The entries the menus show are those of the last adjust: a second one
    // changes nothing.
    MnuAdj();
    EXPECT_EQ(Enabled(), GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(Rows, MenuEnablingTable, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row> &info) { return std::string(info.param.name); });

}  // namespace
