// The folder window's life: making and failing to make it, opening, the
// cascade and titles, view settings and places kept across closes and starts,
// closing and giving memory back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "folder_windows/folder_controls.h"
#include "folder_windows/folder_view_settings.h"
#include "folder_windows/folder_windows.h"
#include "platform/system/bits.h"
#include "shell/information_dialogs.h"
#include "shell/progress_window.h"
#include "shell/window_globals.h"
#include "store/mailbox_file.h"
#include "store/preferences.h"
#include "store/preferences_file.h"
#include "store/toc_loading.h"
#include "store/toc_lookups.h"
#include "shell/scroll_values.h"
#include "tests/folder_windows/folder_window_fixture.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/window_loop.h"

namespace {

// GetWTitle fills a Pascal string, so the length sits in t[0] and the text starts at t + 1 with no
// terminating zero.
std::string Title(WindowRef w)
{
    Str255 t;
    GetWTitle(w, t);
    return std::string(reinterpret_cast<const char *>(t + 1), t[0]);
}

Rect Content(WindowRef w)
{
    Rect r;
    EXPECT_EQ(GetWindowBounds(w, kWindowContentRgn, &r), noErr);
    return r;
}

// Counts by walking the window list itself, so a test can hold the result against the n_fol
// counter instead of trusting that counter.
int FolderWindows()
{
    int n = 0;
    for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
        n += WinGetKnd(w) == kWinKndFol ? 1 : 0;
    return n;
}

// The hook is handed only the step being tried, so the test leaves the step that should fail here
// before it opens a window.
int g_fail_step = 0;
bool FailAt(int step) { return step == g_fail_step; }

}  // namespace

TEST_F(FolderTest, OpensShownWithItsMailboxAndFindsItAgain)
{
    Mbx *inbox = Box(kMbxIdnInbox);
    WindowRef w = WinFolOpn(inbox, true);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(FrontWindow(), w);
    EXPECT_EQ(WinFolGetMbxIdd(w), kMbxIdnInbox);
    EXPECT_EQ(Title(w), "In");
    EXPECT_EQ(inbox->win_open, 1);
    EXPECT_EQ(WinBasWin().n_fol, 1);
    EXPECT_EQ(WinFolOpn(inbox, true), w) << "one window per mailbox";
    EXPECT_EQ(WinFolFnd(inbox), w);
    // The lookup takes either the mailbox or its table. With both null it must find nothing, even
    // though a folder window is open at this point.
    EXPECT_EQ(WinFolFnd(nullptr, FleTocFndBid(inbox)), w);
    EXPECT_EQ(WinFolFnd(nullptr, nullptr), nullptr);
    // Opened without select, a second window goes behind the first.
    WindowRef trash = WinFolOpn(Box(kMbxIdnTrash), false);
    ASSERT_NE(trash, nullptr);
    EXPECT_EQ(FrontWindow(), w);
    EXPECT_TRUE(IsWindowVisible(trash));
}

// Walks the steps of opening from kFolStpLod up to, but not including, kFolStpEnd and makes each
// fail in turn. Whatever the earlier steps had set up must be undone: no window is left, n_fol is
// back at its former value and the mailbox is not marked open.
TEST_F(FolderTest, AFailureAtEveryStepLeavesNoWindowAndTheCountAsItWas)
{
    for (int step = kFolStpLod; step < kFolStpEnd; step++) {
        SCOPED_TRACE(step);
        g_fail_step = step;
        WinFolFalPrc = FailAt;
        // Cleared in each round so that the report read below was raised by this step and not by
        // the one before.
        DlgInfRptClr();
        const UInt16 before = WinBasWin().n_fol;
        EXPECT_EQ(WinFolOpn(Box(kMbxIdnInbox), true), nullptr);
        EXPECT_EQ(FolderWindows(), 0);
        EXPECT_EQ(WinBasWin().n_fol, before);
        EXPECT_EQ(Box(kMbxIdnInbox)->win_open, 0);
        ASSERT_NE(DlgInfRptGet(), nullptr);
        // Loading the table and installing the drag handlers have codes of their own; a failure at
        // any other step is reported as lack of memory.
        EXPECT_EQ(DlgInfRptGet()->code,
                  step == kFolStpLod ? kErrTocLoad : step == kFolStpDrg ? kErrDragInstall : kErrMemory);
        window_loop::clear();
    }
    // g_fail_step still holds the last step tried, so the hook has to go before an open can
    // succeed.
    WinFolFalPrc = nullptr;
    EXPECT_NE(WinFolOpn(Box(kMbxIdnInbox), true), nullptr) << "and the next one opens";
}

TEST_F(FolderTest, FoundWindowsAreNumberedAndCascade)
{
    std::vector<WindowRef> windows;
    for (int i = 0; i < 3; i++) {
        WindowRef w = WinFolOpnAlt(FoundToc());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(FrontWindow(), w);
        windows.push_back(w);
    }
    EXPECT_EQ(Title(windows[0]), "Found 1");
    EXPECT_EQ(Title(windows[1]), "Found 2");
    EXPECT_EQ(Title(windows[2]), "Found 3");
    // Each new window one step right and down from the one before (one step
    // for its place and one for being a result window).
    for (int i = 1; i < 3; i++) {
        // A single step is 20 across and 18 down, so the two steps between neighbours come to 40
        // and 36.
        const Rect a = Content(windows[i - 1]), b = Content(windows[i]);
        EXPECT_EQ(b.left - a.left, 40) << i;
        EXPECT_EQ(b.top - a.top, 36) << i;
    }
    // Closing one does not reuse its number.
    WinFolCls(windows[1]);
    WindowRef fourth = WinFolOpnAlt(FoundToc());
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(Title(fourth), "Found 4");
}

// A Found table without summaries gets no window. The refused table is still the test's own, which
// is why it is freed here.
TEST_F(FolderTest, AnEmptyResultOpensNothing)
{
    Toc *toc = FleTocNew(kTocBktMbx);
    toc->mbx = Box(kMbxIdnFound);
    EXPECT_EQ(WinFolOpnAlt(toc), nullptr);
    EXPECT_EQ(FolderWindows(), 0);
    FleTocSmrFreAll(toc, true);
}

// The number of steps is n_fol modulo the steps that fit in the spare room, worked out separately
// for each direction. In the last case a 40 by 30 window on an 80 by 66 screen leaves 40 and 36
// spare, which is two steps each way; 3 mod 2 is 1, giving 20 and 18. Where not even one step
// fits, the offset is 0.
TEST_F(FolderTest, NoCascadeStepWhenTheScreenLeavesNoRoom)
{
    WinGbl &gbl = WinBasWin();
    const Rect saved = gbl.scr_usable;
    gbl.n_fol = 3;
    struct Case {
        // A Rect lists top, left, bottom, right, so {40, 0, 800, 1000} is 1000 wide and 760 high.
        Rect screen;
        SInt16 w, h, dh, dv;
    } cases[] = {
        {{40, 0, 800, 1000}, 500, 300, 60, 54},  // room for many steps: 3 of each
        {{40, 0, 800, 1000}, 1000, 300, 0, 54},  // no room beside
        {{40, 0, 800, 1000}, 990, 760, 0, 0},    // less than a step either way
        {{40, 0, 800, 1000}, 1200, 900, 0, 0},   // larger than the screen
        {{0, 0, 66, 80}, 40, 30, 20, 18},        // two steps' room: 3 mod 2
    };
    for (const Case &c : cases) {
        gbl.scr_usable = c.screen;
        Rect r{0, 0, c.h, c.w};
        WinFolOfs(&r, c.w, c.h, false);
        EXPECT_EQ(r.left, c.dh) << c.w << "x" << c.h;
        EXPECT_EQ(r.top, c.dv) << c.w << "x" << c.h;
        // With true the same offset is taken off again. It is worked out afresh from n_fol and the
        // screen, so neither may change between the two calls.
        WinFolOfs(&r, c.w, c.h, true);
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
    }
    // Both values are shared globals that this test overwrote. The count goes back to 0 because no
    // folder window was really opened.
    gbl.scr_usable = saved;
    gbl.n_fol = 0;
}

TEST_F(FolderTest, ViewSettingsSurviveCloseReopenAndANewStart)
{
    Mbx *mbx = Box(kMbxIdnInbox);
    mbx->sort = -3;
    mbx->set.sort2 = 7;
    const UInt16 widths[7] = {2, 3, 30, 20, 0, 12, 6};
    std::memcpy(mbx->width, widths, sizeof widths);
    const UInt8 display[3] = {1, 1, 0};
    std::memcpy(mbx->display, display, sizeof display);
    mbx->thread = 2;
    WindowRef w = WinFolOpn(mbx, true);
    ASSERT_NE(w, nullptr);
    WinFolRfc *fol = WinFolGet(w);
    EXPECT_EQ(fol->srtKey, -3);
    EXPECT_EQ(fol->srtKe2, 7);
    EXPECT_EQ(std::memcmp(fol->clmWid, widths, sizeof widths), 0);
    EXPECT_EQ(std::memcmp(fol->barShw, display, sizeof display), 0);
    EXPECT_EQ(fol->dspMod, 2);
    // The user changes them; closing keeps them in the mailbox record.
    global_mbx->dirty = 0;
    fol->srtKey = 4;
    fol->srtKe2 = -6;
    fol->clmWid[3] = 25;
    fol->barShw[kFolBarHdr] = 1;
    fol->dspMod = 1;
    WinFolCls(w);
    EXPECT_EQ(global_mbx->dirty, 1);
    EXPECT_EQ(mbx->sort, 4);
    // The cast compares as signed 16 bits, so a stored 65530 counts as the descending key -6.
    EXPECT_EQ(SInt16(mbx->set.sort2), -6);
    EXPECT_EQ(mbx->width[3], 25);
    EXPECT_EQ(mbx->display[kFolBarHdr], 1);
    EXPECT_EQ(mbx->thread, 1);
    // The save writes "Mbx"; unchanged settings then leave it clean.
    ASSERT_EQ(FleMbxFioWrt(), 0);
    EXPECT_EQ(global_mbx->dirty, 0);
    // Opening and closing with nothing changed must not mark the mailbox list for saving again.
    WinFolCls(WinFolOpn(mbx, true));
    EXPECT_EQ(global_mbx->dirty, 0);
    // A new start reads them back from "Mbx".
    const UInt16 id = mbx->id;
    // The tables are freed before the mailboxes and made again after them; the saved list is read
    // only once both exist.
    FleTocGblFre();
    FleMbxGblFre();
    ASSERT_EQ(FleMbxGblNew(), 0);
    ASSERT_EQ(FleTocGblNew(), 0);
    ASSERT_EQ(FleMbxFioRed(), 0);
    Mbx *again = Box(id);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->sort, 4);
    EXPECT_EQ(SInt16(again->set.sort2), -6);
    EXPECT_EQ(again->width[3], 25);
    EXPECT_EQ(again->display[kFolBarHdr], 1);
    EXPECT_EQ(again->thread, 1);
}

// Which keys are allowed depends on the mailbox: 5 is refused in Inbox but -5 is kept in Entire. A
// refused key becomes plain 6 whatever its sign, so -5 in Inbox gives 6 and not -6, while the
// allowed -7 keeps its sign.
TEST_F(FolderTest, AKeyTheMailboxCannotSortByOpensByDate)
{
    struct Case {
        UInt16 mbx;
        SInt16 key;
        SInt16 want;
    } cases[] = {
        {kMbxIdnInbox, 5, 6}, {kMbxIdnInbox, -5, 6},  {kMbxIdnInbox, 2, 6},    {kMbxIdnInbox, 0, 6},
        {kMbxIdnInbox, 9, 6}, {kMbxIdnInbox, -7, -7}, {kMbxIdnEntire, -5, -5}, {kMbxIdnTrash, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.mbx) + " key " + std::to_string(c.key));
        Mbx *mbx = Box(c.mbx);
        mbx->sort = c.key;
        mbx->set.sort2 = 3;
        global_mbx->dirty = 0;
        WindowRef w = WinFolOpn(mbx, true);
        ASSERT_NE(w, nullptr);
        // When the first key is replaced, the second one falls back to 6 too, and the correction
        // goes into the mailbox record, which then needs saving. An allowed key leaves the second
        // key at 3 and the record clean.
        const bool fixed = c.want != c.key;
        EXPECT_EQ(WinFolGet(w)->srtKey, c.want);
        EXPECT_EQ(WinFolGet(w)->srtKe2, fixed ? 6 : 3);
        EXPECT_EQ(mbx->sort, c.want);
        EXPECT_EQ(global_mbx->dirty, fixed ? 1 : 0);
        WinFolCls(w);
    }
}

TEST_F(FolderTest, PlacesSurviveInTheWindowStateResource)
{
    Mbx *inbox = Box(kMbxIdnInbox);
    WindowRef w = WinFolOpn(inbox, true);
    ASSERT_NE(w, nullptr);
    MoveWindow(w, 123, 145, false);
    SizeWindow(w, 520, 310, true);
    const Rect placed = Content(w);
    WinFolCls(w);
    Rect std, usr;
    // Starts at a value the saved state should not hold, so the 0 expected below must have been
    // read from the resource.
    SInt32 scroll = -1;
    ASSERT_TRUE(FleTocRscRed(&std, &usr, &scroll, FleTocFndBid(inbox)));
    EXPECT_EQ(RectText(std), RectText(placed));
    EXPECT_EQ(scroll, 0);
    w = WinFolOpn(inbox, true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(RectText(Content(w)), RectText(placed));
}

TEST_F(FolderTest, ClosingEmptiesUnreadAndJustReceived)
{
    Toc *inbox = FleTocFndBid(Box(kMbxIdnInbox));
    // Rounds 0 and 2 add unread summaries, two of the four. Each is also chained into Entire,
    // because the Unread window gathers its rows from there.
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(PavQdrCat(global_toc->entire->tree, AddSummary(inbox, i % 2 == 0), 0), 0);
    WindowRef w = WinFolOpn(Box(kMbxIdnUnread), true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(global_toc->unr->count, 2u) << "rebuilt from Entire's unread summaries";
    EXPECT_EQ(global_toc->unr->unread, 2u);
    EXPECT_EQ(WinFolGet(w)->rfc.lst.rowCount, 2);
    WinFolCls(w);
    EXPECT_EQ(global_toc->unr->count, 0u);
    EXPECT_EQ(PavQdrCnt(global_toc->unr->tree, 1), 0u);

    EXPECT_EQ(PavQdrCat(global_toc->jst->tree, AddSummary(inbox, true), 0), 0);
    // Chaining the summary into the tree does not update the table's count, so it is set by hand.
    global_toc->jst->count = 1;
    w = WinFolOpn(Box(kMbxIdnJustRcvd), true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(WinBasWin().win_jst, w);
    EXPECT_EQ(WinFolOpn(Box(kMbxIdnJustRcvd), true), w);
    WinFolCls(w);
    EXPECT_EQ(WinBasWin().win_jst, nullptr);
    EXPECT_EQ(PavQdrCnt(global_toc->jst->tree, 1), 0u);
    // Unread and JustRcvd only refer to summaries that belong to other mailboxes. Closing may drop
    // the references but must not free the summaries.
    EXPECT_NE(FleTocSmrCnt(inbox, false), 0u) << "the summaries stay with their mailbox";
}

// A refused close leaves the window open and reports kErrQuickFilterBusy. The two causes tried are
// a nonzero extRun on the window and, for a Found window, a running job.
TEST_F(FolderTest, ClosingIsRefusedWhileSomethingUsesTheTable)
{
    WindowRef w = WinFolOpn(Box(kMbxIdnInbox), true);
    ASSERT_NE(w, nullptr);
    WinFolGet(w)->extRun = 1;
    DlgInfRptClr();
    WinFolCls(w);
    EXPECT_EQ(WinFnd(kWinKndFol), w);
    EXPECT_EQ(DlgInfRptGet()->code, kErrQuickFilterBusy);
    WinFolGet(w)->extRun = 0;
    window_loop::clear();

    // A transfer started from a Found window may still walk its table.
    WindowRef found = WinFolOpnAlt(FoundToc());
    ASSERT_NE(found, nullptr);
    WindowRef job = WinPgsNew(kPgsModTra, 0, 0);
    ASSERT_NE(job, nullptr);
    DlgInfRptClr();
    WinFolCls(found);
    EXPECT_EQ(WinFnd(kWinKndFol), found);
    EXPECT_EQ(DlgInfRptGet()->code, kErrQuickFilterBusy);
    // A user mailbox's window closes all the same: its table stays.
    WindowRef inbox = WinFolOpn(Box(kMbxIdnInbox), true);
    WinFolCls(inbox);
    EXPECT_EQ(WinFolFnd(Box(kMbxIdnInbox)), nullptr);
    // With the job's window gone, the same Found window closes normally.
    WinPgsCls(job);
    WinFolCls(found);
    EXPECT_EQ(WinFnd(kWinKndFol), nullptr);
}

// Closing a window may release the user mailbox's summaries only while none of Entire, Unread and
// JustRcvd is still open and no job runs, since those can refer to summaries of any mailbox. An
// open Inbox does not hold them back, and closing Trash releases nothing.
TEST_F(FolderTest, ReleaseAfterCloseFollowsTheOpenWindows)
{
    BitSet(WinBasPrf().bits_b, kPrfB_TocRelease);
    struct Case {
        const char *what;
        UInt16 closed;             // 0: the user mailbox
        std::vector<UInt16> open;  // windows that stay open
        bool job;
        bool unloaded;
    } cases[] = {
        {"user mailbox alone", 0, {}, false, true},
        {"user mailbox, Entire open", 0, {kMbxIdnEntire}, false, false},
        {"user mailbox, JustRcvd open", 0, {kMbxIdnJustRcvd}, false, false},
        {"user mailbox, Unread open", 0, {kMbxIdnUnread}, false, false},
        {"user mailbox, Inbox open", 0, {kMbxIdnInbox}, false, true},
        {"user mailbox while a job runs", 0, {}, true, false},
        {"Entire alone", kMbxIdnEntire, {}, false, true},
        {"Entire, Unread open", kMbxIdnEntire, {kMbxIdnUnread}, false, false},
        {"Unread alone", kMbxIdnUnread, {}, false, true},
        {"Unread, Entire open", kMbxIdnUnread, {kMbxIdnEntire}, false, false},
        {"JustRcvd alone", kMbxIdnJustRcvd, {}, false, true},
        {"JustRcvd, Unread open", kMbxIdnJustRcvd, {kMbxIdnUnread}, false, false},
        {"Trash", kMbxIdnTrash, {}, false, false},
    };
    Mbx *user = AddMailbox("Archive");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Loaded afresh for each case, because the case before may have released the summaries.
        ASSERT_EQ(FleTocMemLod(user, true), 0);
        ASSERT_EQ(user->smr_loaded, 1);
        for (UInt16 id : c.open)
            ASSERT_NE(WinFolOpn(Box(id), true), nullptr);
        WindowRef w = WinFolOpn(c.closed ? Box(c.closed) : user, true);
        ASSERT_NE(w, nullptr);
        if (c.closed) {  // the user mailbox has no window of its own here
            // The summaries must be in memory just before the close; otherwise an expected release
            // would seem to have happened without one.
            ASSERT_EQ(FleTocMemLod(user, true), 0);
        }
        WindowRef job = c.job ? WinPgsNew(kPgsModRcv, 0, 0) : nullptr;
        WinFolCls(w);
        EXPECT_EQ(user->smr_loaded == 0, c.unloaded);
        if (job)
            WinPgsCls(job);
        // A window left open here would hold back the release in the next case.
        CloseAll();
    }
    BitClr(WinBasPrf().bits_b, kPrfB_TocRelease);
}

// A Found window listing a user mailbox's message keeps that mailbox's
// summaries in memory when the mailbox's own window is closed (its close box
// clicked) with the release option: the Found window's row is drawn again
// from a live summary.  Once the Found window is gone, the next close
// releases them.
TEST_F(FolderTest, AFoundListKeepsTheSummariesItShowsInMemory)
{
    ProgramFonts();
    BitSet(WinBasPrf().bits_b, kPrfB_TocRelease);
    Mbx *user = AddMailbox("Archive");
    Toc *archive = FleTocFndBid(user);
    TocSmr *smr = AddSummary(archive, false);
    smr->subj = strdup("Still shown");
    smr->owner = archive;
    Toc *found = FleTocNew(kTocBktMbx);
    found->mbx = Box(kMbxIdnFound);
    // The Found table points to the very summary Archive holds, not to a copy, so releasing
    // Archive's summaries would leave this row pointing at freed memory.
    EXPECT_EQ(PavQdrCat(found->tree, smr, 0), 0);
    found->count = 1;
    WindowRef list = WinFolOpnAlt(found);
    ASSERT_NE(list, nullptr);
    // Closes through a real click in the middle of the close box, so the event loop's own path is
    // tested rather than a direct call to WinFolCls. The window is brought to the front first so
    // that the other folder window cannot cover the box.
    auto closeByBox = [](WindowRef w) {
        SelectWindow(w);
        window_loop::run(4);
        Rect box;
        ASSERT_EQ(GetWindowBounds(w, kWindowCloseBoxRgn, &box), noErr);
        host_script::click(Point{SInt16((box.top + box.bottom) / 2), SInt16((box.left + box.right) / 2)});
        window_loop::run(8);
    };
    WindowRef own = Placed(WinFolOpn(user, true), 300, 300, 500, 200);
    ASSERT_NE(own, nullptr);
    closeByBox(own);
    ASSERT_EQ(WinFolFnd(user), nullptr);
    EXPECT_EQ(user->smr_loaded, 1);
    // Forces the Found window to read its row again after the close, which is when a released
    // summary would show.
    RedrawWhole(list);
    ASSERT_NE(found->tree->head, nullptr);
    EXPECT_STREQ(static_cast<TocSmr *>(found->tree->head->data)->subj, "Still shown");
    closeByBox(list);
    ASSERT_EQ(WinFnd(kWinKndFol), nullptr);
    // The earlier close kept the summaries and nothing releases them later by itself, so the
    // mailbox is opened and closed once more.
    own = WinFolOpn(user, true);
    ASSERT_NE(own, nullptr);
    closeByBox(own);
    EXPECT_EQ(user->smr_loaded, 0);
    BitClr(WinBasPrf().bits_b, kPrfB_TocRelease);
}

// The counterpart of the release tests: with the option off, closing resets win_open but leaves
// the summaries loaded.
TEST_F(FolderTest, WithoutTheReleaseOptionSummariesStay)
{
    Mbx *user = AddMailbox("Keep");
    WindowRef w = WinFolOpn(user, true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(user->smr_loaded, 1);
    WinFolCls(w);
    EXPECT_EQ(user->smr_loaded, 1);
    EXPECT_EQ(user->win_open, 0);
}

TEST_F(FolderTest, AHiddenWindowComesBackBehindTheOthersUnlessSelected)
{
    WindowRef inbox = WinFolOpn(Box(kMbxIdnInbox), true);
    WindowRef trash = WinFolOpn(Box(kMbxIdnTrash), true);
    ASSERT_NE(inbox, nullptr);
    ASSERT_NE(trash, nullptr);
    HideWindow(inbox);
    EXPECT_EQ(WinFolFnd(Box(kMbxIdnInbox)), inbox) << "hidden windows are found too";
    EXPECT_EQ(WinFolOpn(Box(kMbxIdnInbox), false), inbox);
    EXPECT_TRUE(IsWindowVisible(inbox));
    EXPECT_EQ(FrontWindow(), trash);
    HideWindow(inbox);
    EXPECT_EQ(WinFolOpn(Box(kMbxIdnInbox), true), inbox);
    EXPECT_EQ(FrontWindow(), inbox);
    // A hidden window still counts as open, and showing it again must not count it a second time.
    EXPECT_EQ(WinBasWin().n_fol, 2);
}

// The saved state holds two places. The window opens at the standard one, 520 wide and 240 high at
// (70, 90), while the user place is only remembered for later.
TEST_F(FolderTest, SavedStatesOpenTheWindowAtItsStandardPlace)
{
    Mbx *inbox = Box(kMbxIdnInbox);
    Toc *toc = FleTocFndBid(inbox);
    RsmW state{};
    state.window = Rect{90, 70, 330, 590};
    state.user = Rect{120, 100, 300, 500};
    state.scroll = 50;  // beyond the rows there are: lowered to the maximum
    ASSERT_EQ(FleTocRscWrt(toc, &state), 0);
    WindowRef w = WinFolOpn(inbox, true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(RectText(Content(w)), RectText(state.window));
    Rect std, usr;
    WinAccGetStdStt(w, &std);
    WinAccGetUsrStt(w, &usr);
    EXPECT_EQ(RectText(std), RectText(state.window));
    EXPECT_EQ(RectText(usr), RectText(state.user));
    // Inbox has no rows in this test, so the highest scroll value is 0 and the saved 50 is lowered
    // to that.
    EXPECT_EQ(CtlLngGetVal(WinFolGet(w)->rfc.lst.vScroll), 0);
}
