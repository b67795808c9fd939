/*
 * Runs the remote-mailbox window from opening to closing. WinRmtOpn finds or builds the window,
 * and WinRmtNew_Prc fills the handler slots through which drawing, clicks, keys, cursor and menu
 * choices arrive. Buttons and keys meet in WinRmtTol, which marks the selected rows or ends the
 * window. The result goes back through the opener's WinRmtAns: open while the window is up,
 * accepted when OK ended it. Closing destroys the record, so handlers let go of the window's port
 * first and do not touch the record afterwards.
 */
#include "remote_windows/remote_window.h"

#include <cstdlib>

#include "foundation/error_codes.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "remote_windows/remote_layout.h"
#include "remote_windows/remote_marks.h"
#include "remote_windows/remote_rows.h"
#include "remote_windows/remote_sort.h"
#include "shell/cursor_region.h"
#include "shell/menu_commands.h"
#include "shell/scroll_values.h"
#include "shell/window_globals.h"
#include "shell/window_positions.h"
#include "store/store_reports.h"
#include "transfer/remote_listing.h"
#include "views/icon_plotting.h"
#include "views/list_clicks.h"
#include "views/list_keys.h"
#include "views/list_scrolling.h"
#include "views/list_selection.h"
#include "views/list_view.h"

namespace {

constexpr EventModifiers kModShf = 0x0200;
constexpr SInt16 kPrtBtn = 10, kPrtChk = 11, kPrtBtnClk = 57;

// Keeps the current port and puts it back.
struct WinRmtPot {
    GrafPtr saved;
    explicit WinRmtPot(WindowRef window)
    {
        GetPort(&saved);
        SetPortWindowPort(window);
    }
    ~WinRmtPot() { SetPort(saved); }
};

void WinRmtNew_Prc(WindowRef window)
{
    // The result is used unchecked: call this only for a window just made with a WinRmtWin record.
    WinRmtWin *w = WinRmtGet(window);
    WinLst &lst = w->rmt.rfc.lst;
    LstNavLstSet(lst);
    lst.drawRow = WinRmtLstDrwEmt;
    WinRfc &rfc = w->rmt.rfc;
    rfc.update = WinRmtUpd;
    rfc.content = WinRmtCon;
    rfc.activate = WinRmtAct;
    rfc.close = WinRmtCls;
    rfc.grow = WinGrw;
    rfc.zoom = WinZom;
    rfc.afterGrow = WinRmtPgw;
    rfc.relayout = WinRmtRsz;
    rfc.zoomSize = WinRmtZomClc;
    rfc.idle = [](WindowRef) {};
    rfc.key = WinRmtKey;
    rfc.cursor = WinRmtCsr;
    rfc.toolbarAdjust = WinRmtTolAdj;
    rfc.menu = WinRmtMnuSel;
}

// The window of a listing's rows, front to back; NULL when none.
WindowRef WinRmtFnd(const PavLst *rows)
{
    // Listings are told apart by the address of their rows, not by content. The rows must not be
    // null, because WinRmtRows answers null for other kinds of window and those would match.
    for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
        if (WinRmtRows(w) == rows)
            return w;
    return nullptr;
}

// Pressed and released inside: 1 when the list was sorted.  OK and Cancel
// close the window, so they are left to the caller in *closing.
UInt8 WinRmtCon_Btn(WindowRef window, ControlRef control, Point where, SInt16 *closing)
{
    // TrackControl answers 0 when the mouse is released outside the control, and then nothing
    // happens.
    if (!control || !TrackControl(control, where, nullptr))
        return 0;
    const SInt16 number = SInt16(GetControlReference(control));
    // Numbers 1 to 9 are the eight column headers and the direction button. The 1 returned tells
    // WinRmtCon to invalidate the rows.
    if (number >= kRmtCtlGot && number <= kRmtCtlDir) {
        WinRmtConBtn_sort(window, number);
        return 1;
    }
    if (number == kRmtCtlOk || number == kRmtCtlCan)
        *closing = number;
    else
        WinRmtTol(window, number);
    return 0;
}

}  // namespace

WinRmtWin *WinRmtGet(WindowRef window)
{
    WinRfc *rfc = WinGetKnd(window) == kWinKndRmt ? WinRfcGet(window) : nullptr;
    // The cast relies on the general record lying at the very start of WinRmtWin. The kind is
    // tested first, so another window's record is never read as this one.
    return rfc && !rfc->bare ? reinterpret_cast<WinRmtWin *>(rfc) : nullptr;
}

PavLst *WinRmtRows(WindowRef window)
{
    WinRmtWin *w = WinRmtGet(window);
    return w ? static_cast<PavLst *>(w->rmt.rfc.lst.container) : nullptr;
}

// Builds the window hidden, in stages that share err: the first failure skips the remaining setup
// and reaches the one cleanup at the end. The answer is only stored here; WinRmtOpn marks it open.
WindowRef WinRmtNew(PavLst *rows, const char *suffix, WinRmtAns *answer)
{
    GrafPtr saved;
    GetPort(&saved);
    SInt16 err = 0;
    auto *w = static_cast<WinRmtWin *>(WinRfcNew(kWinKndRmt, sizeof(WinRmtWin), 0));
    WindowRef window = nullptr;
    if (!w)
        err = kErrMemory;
    if (!err) {
        w->answer = answer;
        w->rmt.rfc.lst.container = rows;
        w->rmt.rfc.lst.rowCount = SInt32(PavLstCnt(rows));
        Rect first{}, second{};
        Boolean equal = false;
        WinPosGet(&first, &second, &equal, kWinPosRmt);
        WinSht(&first, &second);
        Str255 title;
        WinBasStrGet(title, kRmtStrLst, 1);
        // The title is a Pascal string with its length in byte 0. With length 10, the next
        // character raises the length to 11 and lands in title[11]; a suffix that would pass 255
        // is cut off.
        for (const char *p = suffix ? suffix : ""; *p && title[0] < 255; p++)
            title[++title[0]] = static_cast<unsigned char>(*p);
        window = WinNewWin(&first, title, kWindowFullZoomGrowDocumentProc, reinterpret_cast<WindowRef>(-1), false, w);
        if (!window) {
            // No window took over the record, so it is freed here. It is not touched again,
            // because the cleanup below looks at it only when there is a window.
            std::free(w);
            err = kErrMemory;
        } else {
            WinRmtNew_Prc(window);
            SetPortWindowPort(window);
            // With equal set, the first rectangle serves as the user state; otherwise the first is
            // the standard (zoomed) state and the second the user state.
            if (equal) {
                WinAccSetUsrStt(window, &first);
            } else {
                WinAccSetStdStt(window, &first);
                WinAccSetUsrStt(window, &second);
            }
            err = WinRmtCtlInt(window);
        }
    }
    if (!err) {
        LstSclPrcIns();
        SetIconPlotter(VwsPltIcn);  // the header's and the buttons' icons
        WinRmtLstClcVrw(window);
        WinCtlAdjScl(window);
        WinRmtCtlShw(window);
        w->rmt.rfc.lst.bottomBand = kRmtBarHgt;
        LstInt(window);
        // Counted only after everything succeeded, which is why the failure path calls WinClsWin
        // directly instead of WinRmtCls, which would lower the count.
        WinBasWin().n_rmt++;
    }
    // The caller's port comes back before a failed window is closed, so the current port is not
    // one about to go.
    SetPort(saved);
    if (!err)
        return window;
    if (window) {
        if (w->rmt.rfc.lst.vScroll)
            CtlLngDet(w->rmt.rfc.lst.vScroll);
        WinClsWin(window);
    }
    DlgInfNew(kWinKndCau, err, nullptr);
    return nullptr;
}

WindowRef WinRmtOpn(PavLst *rows, const char *suffix, WinRmtAns *answer)
{
    // When the rows already have a window, suffix and answer are ignored and the window keeps the
    // answer it was made with.
    WindowRef window = WinRmtFnd(rows);
    if (!window) {
        CsrSetAlt(4);
        window = WinRmtNew(rows, suffix, answer);
        CsrSetAlt(0);
        if (!window)
            return nullptr;
    }
    if (WinRmtWin *w = WinRmtGet(window); w && w->answer)
        w->answer->open = 1;
    if (!WinAccIssVis(window)) {
        WinShw(window);
        WinBasMnuAdj();
    }
    SelectWindow(window);
    return window;
}

void WinRmtCls(WindowRef window)
{
    WinRmtWin *w = WinRmtGet(window);
    if (!w)
        return;
    HideWindow(window);
    // The answer belongs to the opener: it is told that the window is gone, and the pointer is
    // dropped, not freed. accepted is left alone, so a plain close adds no acceptance.
    if (w->answer) {
        w->answer->open = 0;
        w->answer = nullptr;
    }
    if (w->rmt.rfc.lst.vScroll)
        CtlLngDet(w->rmt.rfc.lst.vScroll);
    if (WinBasWin().n_rmt > 0)
        WinBasWin().n_rmt--;
    // This comes last, since the record is read up to here.
    WinClsWin(window);
}

// Carries out one toolbar command, whether it came from a button or a key. The mark commands
// redraw the list and ask for a menu update; OK and Cancel return at once because the window no
// longer exists. Callers must therefore hold no port of the window when passing 17 or 18.
void WinRmtTol(WindowRef window, SInt16 number)
{
    WinRmtWin *w = WinRmtGet(window);
    if (!w)
        return;
    switch (number) {
    case kRmtCtlRcvOn:
    case kRmtCtlRcvOff:
        WinRmtTol_togle_recv(window, number == kRmtCtlRcvOn ? 1 : 0);
        LstUpdAll(window);
        break;
    case kRmtCtlDelOn:
    case kRmtCtlDelOff:
        WinRmtTol_togle_dele(window, number == kRmtCtlDelOn ? 1 : 0);
        LstUpdAll(window);
        break;
    case kRmtCtlOk:
        // Set before closing, because WinRmtCls clears the answer pointer.
        if (w->answer)
            w->answer->accepted = 1;
        WinRmtCls(window);
        return;
    case kRmtCtlCan: WinRmtCls(window); return;
    default: return;
    }
    WinBasGen().mnu_adjust = 1;
}

void WinRmtUpd(WindowRef window)
{
    WinRmtPot port(window);
    RgnHandle visible = NewRgn();
    GetPortVisibleRegion(GetWindowPort(window), visible);
    UpdateControls(window, visible);
    DisposeRgn(visible);
    LstUpdAll(window);
    WinAccUpdAqa(window);
}

// Sorts a press into divider drag, scroll bar, button, row or empty area, in that order. The
// result starts as true and turns false for divider, scroll bar and button presses; for a row it
// is whatever LstClk answers.
Boolean WinRmtCon(WindowRef window, ControlRef control, SInt16 part, Point where, EventModifiers modifiers)
{
    WinRmtWin *w = WinRmtGet(window);
    if (!w)
        return true;
    Boolean result = true;
    SInt16 closing = 0;
    {
        // This block exists to end the port's scope before the window may be closed below.
        WinRmtPot port(window);
        GlobalToLocal(&where);
        if (WinRmtLstDivDrg(window, where))
            return false;
        // Without a control from the caller, the one under the mouse is looked up and its part
        // code replaces the one passed in.
        if (!control) {
            ControlPartCode found = 0;
            control = FindControlUnderMouse(where, window, &found);
            part = found;
        }
        WinLst &lst = w->rmt.rfc.lst;
        if ((part >= kLstPrtUp && part <= kLstPrtPgDwn) || part == kLstPrtThm) {
            if (control)
                LstScl(control, where, part, false);
            result = false;
        } else if (part == kPrtBtn || part == kPrtChk || part == kPrtBtnClk) {
            if (WinRmtCon_Btn(window, control, where, &closing))
                (void)InvalWindowRect(window, &lst.rect);  // fails only for a null window or rectangle
            result = false;
        } else if (part == 0) {
            Rect p;
            GetWindowPortBounds(window, &p);
            if (PtInRect(where, &lst.rect)) {
                result = LstClk(window, where, UInt16(modifiers), &w->rmt.selCnt, &w->rmt.lstCrt, false, nullptr,
                                WinRmtLstMrk, nullptr, nullptr);
                // A press on empty space clears the selection, but only in the active window and
                // outside the 15 pixels at the right edge and the toolbar band. With a port bottom
                // of 400, v must be below 346.
                CsrSetAlt(1);
            } else if (where.h < p.right - 15 && where.v > p.top && where.v < p.bottom - kRmtBarHgt &&
                       IsWindowHilited(window)) {
                LstSelUns(window, &w->rmt.selCnt);
            }
        }
        // The press may have changed the selection, so the toolbar is adjusted, except when the
        // window is about to close.
        if (!closing)
            WinRmtCtlHilBar(window, IsWindowHilited(window));
    }
    if (closing)
        WinRmtTol(window, closing);
    WinBasGen().mnu_adjust = 1;
    return result;
}

void WinRmtAct(WindowRef window, Boolean active)
{
    WinRmtWin *w = WinRmtGet(window);
    if (!w)
        return;
    WinRmtPot port(window);
    (void)InvalWindowRect(window, &w->rmt.rfc.lst.rect);  // fails only for a null window or rectangle
    WinRmtCtlHilScl(window, active);
    WinRmtCtlHilBar(window, active);
}

void WinRmtTolAdj(WindowRef window) { WinRmtCtlHilBar(window, IsWindowHilited(window)); }

void WinRmtKey(WindowRef window, SInt16 character, SInt16 modifiers)
{
    WinRmtWin *w = WinRmtGet(window);
    if (!w)
        return;
    // OK and Cancel close the window: no port of it is kept around them.
    if (character == 3 || character == 13 || character == 27) {
        WinRmtTol(window, character == 27 ? kRmtCtlCan : kRmtCtlOk);
        return;
    }
    WinRmtPot port(window);
    const Boolean shift = (modifiers & kModShf) != 0;
    // Tab is 9, page up and page down are 11 and 12, and the up and down arrows are 30 and 31.
    // Other keys return without adjusting the toolbar.
    switch (character) {
    case 9: LstKeyTab(window, UInt16(modifiers), &w->rmt.selCnt, &w->rmt.lstCrt); break;
    case 30: LstKeyUpp(window, &w->rmt.selCnt, &w->rmt.lstCrt, shift); break;
    case 31: LstKeyDwn(window, &w->rmt.selCnt, &w->rmt.lstCrt, shift); break;
    case 11:
    case 12:
        WinBasWin().scl_part = character == 11 ? kLstPrtPgUp : kLstPrtPgDwn;
        LstSclPrc(w->rmt.rfc.lst.vScroll, WinBasWin().scl_part);
        break;
    // R and D only set marks; clearing them has no key here. Neither command closes the window, so
    // calling WinRmtTol with the port held is allowed.
    case 'R':
    case 'r': WinRmtTol(window, kRmtCtlRcvOn); break;
    case 'D':
    case 'd': WinRmtTol(window, kRmtCtlDelOn); break;
    default: return;
    }
    WinRmtCtlHilBar(window, IsWindowHilited(window));
}

void WinRmtCsr(WindowRef window)
{
    WinRmtWin *w = WinRmtGet(window);
    if (!w)
        return;
    WinRmtPot port(window);
    Point where;
    GetMouse(&where);
    SInt16 column = 0;
    Rect hot;
    // The column dividers are tested first, so they win over a mark cell at the same spot.
    if (WinRmtLstDivInnRct(window, where, &column, &hot)) {
        CsrInnRct(window, where, &hot);
        CsrSetAlt(5);
        return;
    }
    // The mark cells of the selected rows on the page.
    const WinLst &lst = w->rmt.rfc.lst;
    const Rect rcv = WinRmtItmRct(w, kRmtCtlRcv), del = WinRmtItmRct(w, kRmtCtlDel);
    const SInt16 row = WinGetHgt(window);
    const auto *e = static_cast<const PavLstEmt *>(lst.topElement);
    // Walks from the top visible element for at most shownRows rows, stopping earlier at the end
    // of the list. Unselected rows are skipped but still advance n, which gives the position.
    for (SInt32 n = 0; e && n < lst.shownRows; n++, e = e->next) {
        if (!(e->flags & kLstSel))
            continue;
        // One rectangle covers both mark columns. With the list's top at 40 and a row height of
        // 16, row 2 spans 72 to 88.
        const Rect cell{SInt16(lst.rect.top + n * row), rcv.left, SInt16(lst.rect.top + (n + 1) * row), del.right};
        if (CsrInnRct(window, where, &cell)) {
            CsrSetAlt(9);
            return;
        }
    }
    CsrSetAlt(0);
}

// Handles two commands, select all (22) and deselect (23). False tells the caller that the command
// was not taken, and then nothing has changed.
Boolean WinRmtMnuSel(WindowRef window, UInt32 command, std::uintptr_t)
{
    WinRmtWin *w = WinRmtGet(window);
    if (!w)
        return false;
    WinRmtPot port(window);
    if (command == MnuCmdQut(22))
        LstSelAll(window, &w->rmt.selCnt);
    else if (command == MnuCmdQut(23))
        LstSelUns(window, &w->rmt.selCnt);
    else
        return false;
    WinRmtCtlHilBar(window, IsWindowHilited(window));
    return true;
}

// The listing code reaches this window through the two slots, so this must run before a listing
// tries to open one.
void WinRmtHokIns()
{
    global_rmt_win_hok.opn = WinRmtOpn;
    global_rmt_win_hok.cls = WinRmtCls;
}
