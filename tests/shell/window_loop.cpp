/*
 * Drives the shell's windows for tests: it resets the shared state, pumps scripted events and
 * closes what a test left open. A pass of run lets the threads work, takes one event and gives it
 * to dispatch, which calls the slots in the window's record; runProgram hands events to the
 * program's own EvtSel instead. fresh belongs before a test's work and clear after it. freshStore
 * goes further than fresh and builds the mailbox store with its tables.
 */
#include "tests/shell/window_loop.h"

#include "folder_windows/folder_controls.h"
#include "tool_windows/find_window.h"
#include "tool_windows/filter_window.h"
#include "tool_windows/nickname_window.h"
#include "tool_windows/signature_window.h"
#include "store/mailboxes.h"
#include "store/spool_folder.h"
#include "store/tables_of_contents.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "platform/dialogs/dialogs.h"
#include "platform/host/host.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/threads/threads.h"
#include "shell/event_dispatch.h"
#include "shell/information_dialogs.h"
#include "shell/menu_items.h"
#include "platform/menus/menus.h"
#include "shell/progress_window.h"
#include "shell/window_globals.h"
#include "shell/window_positions.h"
#include "tests/platform/events/host_script.h"
#include "tests/shell/shell_fixture.h"

namespace window_loop {

namespace {

void idleAll()
{
    for (WindowRef w = FrontWindow(); w;) {
        // Read before the slot runs, since an idle slot may close its own window.
        WindowRef next = GetNextWindow(w);
        WinRfc *rfc = WinRfcGet(w);
        if (WinGetKnd(w) && rfc && !rfc->bare && rfc->idle)
            rfc->idle(w);
        w = next;
    }
}

// Answers whether the event belonged to a dialog. For the kWinKndNte and kWinKndCau kinds a key
// goes to DlgInfEvtKey first, and what that declines goes on to DialogSelect. The answer is true
// even when no item was hit, so dispatch does not offer the same event to the window slots.
bool dialogEvent(const EventRecord &e)
{
    if (!IsDialogEvent(&e))
        return false;
    DialogRef front = GetDialogFromWindow(FrontWindow());
    SInt16 kind = WinGetKnd(GetDialogWindow(front));
    if (e.what == keyDown && front && (kind == kWinKndNte || kind == kWinKndCau)) {
        if (DlgInfEvtKey(front, &e))
            return true;
    }
    DialogRef d = nullptr;
    DialogItemIndex item = 0;
    if (DialogSelect(&e, &d, &item) && d) {
        SInt16 k = WinGetKnd(GetDialogWindow(d));
        if (k == kWinKndNte || k == kWinKndCau)
            DlgInfEvtHit(d, item);
    }
    return true;
}

}  // namespace

void fresh()
{
    host_script::fresh();
    ASSERT_EQ(ShellGblOnce(), 0);
    EvtQutClr();
    // A key another test typed a moment ago would keep a new job's window
    // behind the front one.
    EvtUsrRst();
    global_gen->mnu_adjust = 0;
    WinPosRst();
    DlgInfRptClr();
    DlgInfNtfRmv();
}

void clear()
{
    while (WindowRef w = WinFnd(kWinKndNte))
        DlgInfCls(GetDialogFromWindow(w));
    while (WindowRef w = WinFnd(kWinKndCau))
        DlgInfCls(GetDialogFromWindow(w));
    while (WindowRef w = WinFnd(kWinKndPgs))
        WinPgsCls(w);
    // Every other window of the program: its record goes with it.
    for (WindowRef w = FrontWindow(); w;) {
        WindowRef next = GetNextWindow(w);
        if (WinGetKnd(w)) {
            // WinClsDlg and WinClsWin below let the record go, so what hangs on it has to be
            // released while it can still be reached.
            WinFolCtlRls(w);  // a folder window's controls' records go first
            if (WinGetKnd(w) == kWinKndNic)
                WinNicRls(w);  // and the nickname window's panes and ranges
            if (WinGetKnd(w) == kWinKndFnd)
                WinFndRls(w);  // the find window's fields and rows
            WinSigRls(w);  // the signature and filter windows' likewise
            WinFilRls(w);
            if (DialogRef d = GetDialogFromWindow(w))
                WinClsDlg(d);
            else
                WinClsWin(w);
        }
        w = next;
    }
    WMResetForTesting();
    EvtQutClr();
    // Comes last, because the closing calls above may still use the shell's globals.
    ShellGblReset();
}

bool dispatch(const EventRecord &e)
{
    if (e.what == nullEvent) {
        idleAll();
        return false;
    }
    // Update and activate events pass dialogEvent by, so that the switch can try a window's own
    // slot before it falls back to DrawDialog.
    if (e.what != updateEvt && e.what != activateEvt && dialogEvent(e))
        return true;
    WindowRef w = nullptr;
    switch (e.what) {
    case updateEvt: {
        w = reinterpret_cast<WindowRef>(e.message);
        // Done even when nothing will be drawn: an update region left uncleared would bring the
        // same event back on later passes.
        BeginUpdate(w);
        WinRfc *rfc = WinGetKnd(w) ? WinRfcGet(w) : nullptr;
        if (rfc && !rfc->bare && rfc->update)
            rfc->update(w);
        else if (DialogRef d = GetDialogFromWindow(w))
            DrawDialog(d);
        EndUpdate(w);
        break;
    }
    case activateEvt: {
        w = reinterpret_cast<WindowRef>(e.message);
        WinRfc *rfc = WinGetKnd(w) ? WinRfcGet(w) : nullptr;
        if (rfc && !rfc->bare && rfc->activate)
            rfc->activate(w, (e.modifiers & activeFlag) != 0);
        break;
    }
    case mouseDown: {
        WindowPartCode part = FindWindow(e.where, &w);
        WinRfc *rfc = WinGetKnd(w) ? WinRfcGet(w) : nullptr;
        bool slots = rfc && !rfc->bare;
        switch (part) {
        case inContent:
            if (slots && rfc->content && rfc->content(w, nullptr, 0, e.where, e.modifiers))
                SelectWindow(w);
            break;
        case inGrow:
            if (slots && rfc->grow)
                rfc->grow(w, e.where);
            break;
        case inZoomIn:
        case inZoomOut:
            // Tracking stands first in the condition, so the press is followed to its release even
            // when the zoom slot is empty.
            if (TrackBox(w, e.where, part) && slots && rfc->zoom)
                rfc->zoom(w, part);
            break;
        case inGoAway:
            if (TrackGoAway(w, e.where) && slots && rfc->close)
                rfc->close(w);
            break;
        case inDrag: WinMovDrg(w, e.where); break;
        default: break;
        }
        break;
    }
    case keyDown:
    case autoKey: {
        w = FrontNonFloatingWindow();
        WinRfc *rfc = WinGetKnd(w) ? WinRfcGet(w) : nullptr;
        if (rfc && !rfc->bare && rfc->key)
            rfc->key(w, SInt16(e.message & charCodeMask), SInt16(e.modifiers));
        break;
    }
    default: break;
    }
    return true;
}

void run(int passes)
{
    for (int i = 0; i < passes; i++) {
        EXPECT_EQ(YieldToAnyThread(), noErr);  // the job threads run between passes
        EventRecord e;
        // The result is ignored on purpose: a null event has to reach dispatch too, or the idle
        // slots would not run.
        WaitNextEvent(everyEvent, &e, 0, nullptr);
        dispatch(e);
    }
}

// Unlike run, this drops null events: EvtSel is called only when WaitNextEvent reports a real one.
void runProgram(int passes)
{
    for (int i = 0; i < passes; i++) {
        EXPECT_EQ(YieldToAnyThread(), noErr);
        EventRecord e;
        if (WaitNextEvent(everyEvent, &e, 0, nullptr))
            (void)EvtSel(&e);
    }
}

void dropMenus()
{
    // The icons are found through their menus, so they are deleted before the reset takes the
    // menus away. Items count from 1, and an empty menu skips the inner loop.
    for (SInt16 id = 1; id < 2000; id++)
        if (MenuRef menu = GetMenuHandle(id))
            for (SInt16 item = 1; item <= SInt16(CountMenuItems(menu)); item++)
                MnuDelIcn(menu, item);
    MenusResetForTesting();
}

void tables()
{
    for (UInt16 id : {kMbxIdnInbox, kMbxIdnTrash, kMbxIdnDraft}) {
        Mbx *mbx = FleMbxFndBid(id, nullptr, nullptr);
        ASSERT_NE(mbx, nullptr);
        Toc *toc = FleTocNew(kTocBktMbx);
        ASSERT_NE(toc, nullptr);
        toc->mbx = mbx;
        EXPECT_EQ(PavLstCat(global_toc->list, toc, 0), 0);
        mbx->smr_loaded = 1;
    }
}

// The order matters: tables looks up the system mailboxes by id and appends to global_toc's list,
// so both must exist before it runs.
void freshStore()
{
    fresh();
    ASSERT_EQ(FleDirInt(), 0);
    ASSERT_EQ(FleTocGblNew(), 0);
    ASSERT_EQ(FleMbxGblNew(), 0);
    ASSERT_EQ(FleMbxSysNew(), 0);
    tables();
}

void screenshot(const char *name)
{
    WMFlushScreen();
    PixMapHandle pm = QDScreenPixMap();
    Rect screen;
    QDScreenBounds(&screen);
    std::string dir = std::string(TOVANO_BINARY_DIR) + "/screenshots";
    // The result is not checked, as the directory may be there already; if it could not be made,
    // the write below fails its assertion.
    mkdir(dir.c_str(), 0755);
    ASSERT_EQ(HostWritePNG(dir + "/" + name + ".png", reinterpret_cast<const UInt32 *>((*pm)->baseAddr),
                           (*pm)->rowBytes / 4, screen.right, screen.bottom, screen),
              noErr);
}

}  // namespace window_loop
