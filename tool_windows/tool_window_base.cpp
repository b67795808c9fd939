/*
 * Carries a tool window through its life from the facts in its TolWinDef. TolWinOpn finds or makes
 * the window; the maker builds on TolWinRfcNew, TolWinPlcRed and TolWinNew, and answers TolWinFal
 * when a later step fails. TolWinCls undoes it all in a fixed order. The record hangs on the
 * window's reference constant, and TolWinRfc checks it before anyone uses it.
 */
#include "tool_windows/tool_window_base.h"

#include <cstdlib>

#include "foundation/error_codes.h"
#include "platform/controls/controls.h"
#include "platform/quickdraw/cursors.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "platform/windows/windows.h"
#include "shell/cursor_region.h"
#include "shell/global_records.h"
#include "shell/list_saving.h"
#include "store/store_reports.h"

WindowRef TolWinFnd(SInt16 kind, Boolean front)
{
    WindowRef w = WinFnd(kind);
    if (w && front)
        SelectWindow(w);
    return w;
}

WindowRef TolWinOpn(SInt16 kind, WindowRef (*make)())
{
    WindowRef w = TolWinFnd(kind, false);
    if (!w) {
        CsrSetAlt(kCsrBsy);
        w = make();
        // The cursor is restored before the result is looked at, so a failed make does not leave
        // the busy one.
        InitCursor();
    }
    if (!w)
        return nullptr;
    if (!WinAccIssVis(w))
        WinShw(w);
    SelectWindow(w);
    return w;
}

WinRfc *TolWinRfc(WindowRef window, const TolWinDef &def)
{
    // The kind is compared before the cast, and the close handler after it, so def.slots must have
    // filled `close` for the record to be recognised.
    auto *rfc = window && WinGetKnd(window) == def.kind ? static_cast<WinRfc *>(GetWRefCon(window)) : nullptr;
    return rfc && rfc->close == def.close ? rfc : nullptr;
}

void *TolWinRfcNew(const TolWinDef &def)
{
    auto *record = static_cast<WinRfc *>(WinRfcNew(def.kind, def.size, 0));
    if (!record)
        DlgInfNew(kDlgInfKndCau, kErrMemory, nullptr);
    else
        def.slots(record);
    return record;
}

TolWinPlc TolWinPlcRed(const TolWinDef &def)
{
    TolWinPlc place{};
    place.saved = def.placeRead(&place.bounds, &place.user, &place.scroll);
    return place;
}

WindowRef TolWinNew(const TolWinDef &def, TolWinPlc &place, ConstStr255Param title, void *record)
{
    // `bounds` may be changed here, so the window is made from the adjusted rectangle.
    WinSht(&place.bounds, place.saved ? &place.user : nullptr);
    WindowRef window = WinNewWin(&place.bounds, title, def.proc, reinterpret_cast<WindowRef>(-1), true, record);
    if (!window) {
        // No window took the record over, so it is freed here; the caller must not free it again.
        std::free(record);
        DlgInfNew(kDlgInfKndCau, kErrMemory, nullptr);
        return nullptr;
    }
    SetPortWindowPort(window);
    WinAccSetUsrStt(window, place.saved ? &place.user : &place.bounds);
    return window;
}

WindowRef TolWinFal(const TolWinDef &def, WindowRef window, SInt16 err)
{
    // `release` works through the window, so it has to run before the window goes.
    def.release(window);
    WinClsWin(window);
    DlgInfNew(kDlgInfKndCau, err, nullptr);
    return nullptr;
}

SInt16 TolWinDrgIns(const TolWinDef &def, WindowRef window, const void *reference)
{
    void *ref = const_cast<void *>(reference);  // the handlers only read it
    if (InstallTrackingHandler(def.track, window, ref) != noErr)
        return kErrDragInstall;
    // The tracking handler is taken out again, so that a failure leaves neither installed.
    if (InstallReceiveHandler(def.receive, window, ref) != noErr) {
        (void)RemoveTrackingHandler(def.track, window);  // a handler not installed has nothing to remove
        return kErrDragInstall;
    }
    return 0;
}

Boolean TolWinCls(const TolWinDef &def, WindowRef window)
{
    if (!TolWinRfc(window, def))
        return false;
    (void)ClearKeyboardFocus(window);  // always answers noErr
    // From here on nothing stops the close: each failure is shown and the next step still runs.
    HideWindow(window);
    if (const SInt16 err = def.keep ? def.keep(window) : 0)
        DlgInfNew(kDlgInfKndCau, err, nullptr);
    RsmW place{};
    (void)GetWindowBounds(window, kWindowContentRgn, &place.window);  // a live window always has its bounds
    WinAccGetUsrStt(window, &place.user);
    place.scroll = WinGetSclVal(window);
    // The bounds, user state and scroll value were gathered above while the window still existed.
    if (const SInt16 err = def.placeWrite(&place))
        DlgInfNew(kDlgInfKndCau, err, nullptr);
    if (def.track) {
        const OSErr a = RemoveTrackingHandler(def.track, window);
        const OSErr b = RemoveReceiveHandler(def.receive, window);
        if (a || b)
            DlgInfNew(kDlgInfKndCau, kErrDragRemove, nullptr);
    }
    def.release(window);
    if (def.closed)
        def.closed();
    WinClsWin(window);
    if (def.saves)
        (void)SafSav();  // each failure was shown with the stop alert
    return true;
}

ControlRef TolWinConFnd(WindowRef window, ControlRef control, Point *where, SInt16 *part)
{
    SetPortWindowPort(window);
    // Changes the caller's point in place, so calling this twice on one point would shift it
    // twice.
    GlobalToLocal(where);
    return control ? control : FindControlUnderMouse(*where, window, part);
}

void TolWinUpdCtl(WindowRef window)
{
    SetPortWindowPort(window);
    RgnHandle visible = NewRgn();
    GetPortVisibleRegion(GetWindowPort(window), visible);
    UpdateControls(window, visible);
    DisposeRgn(visible);
}
