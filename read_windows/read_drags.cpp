#include "read_windows/read_drags.h"

#include "foundation/error_codes.h"
#include "foundation/toolbox_basics.h"
#include "platform/drag/drag.h"
#include "platform/events/events.h"
#include "platform/system/system.h"
#include "read_windows/pane_clicks.h"
#include "platform/quickdraw/quickdraw.h"
#include "read_windows/read_controls.h"
#include "read_windows/read_scrolling.h"
#include "shell/window_globals.h"

namespace {

constexpr SInt16 kKeyControl = 59;  // the Control key's code in the key map
constexpr UInt32 kHoldTicks = 30;   // a press held this long pops up the labels

OSErr Track(DragTrackingMessage message, WindowRef window, void *, DragRef drag)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (record && record->we && message >= kDragTrackingEnterHandler && message <= kDragTrackingLeaveHandler)
        (void)WETrackDrag(message, drag, false, record->we);  // a drag the text refuses is answered to the drag itself
    return noErr;
}

OSErr Receive(WindowRef window, void *, DragRef drag)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !record->we)
        return dragNotAcceptedErr;
    return WEReceiveDrag(drag, false, record->we);
}

}  // namespace

SInt16 WinRedDrgIns(WindowRef window)
{
    if (InstallTrackingHandler(Track, window, nullptr) != noErr)
        return kErrDragInstall;
    if (InstallReceiveHandler(Receive, window, nullptr) != noErr) {
        (void)RemoveTrackingHandler(Track, window);  // a handler not installed has nothing to remove
        return kErrDragInstall;
    }
    return 0;
}

SInt16 WinRedDrgRmv(WindowRef window)
{
    const OSErr a = RemoveTrackingHandler(Track, window), b = RemoveReceiveHandler(Receive, window);
    return a == noErr && b == noErr ? 0 : kErrDragRemove;
}

Boolean WinRedDrgClkLop(WEReference we)
{
    SRefCon owner = nullptr;
    (void)WEGetInfo(weRefCon, &owner, we);  // a selector the engine knows, on a live instance
    WindowRef window = static_cast<WindowRef>(owner);
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !record->rfc.lst.vScroll)
        return true;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    Point mouse;
    GetMouse(&mouse);
    // A press held where it went down (or with Control at once) pops up the
    // label menu instead of selecting.
    if (mouse.h == record->clk_pnt.h && mouse.v == record->clk_pnt.v) {
        bool open = PavMscIssPrs(kKeyControl) != 0;
        for (const UInt32 until = TickCount() + kHoldTicks; !open && StillDown();) {
            GetMouse(&mouse);
            if (mouse.h != record->clk_pnt.h || mouse.v != record->clk_pnt.v)
                break;
            open = TickCount() >= until;
        }
        if (open) {
            WinRedWeeClkLbl(window);
            SetPort(saved);
            return true;
        }
    }
    LongRect view;
    WEGetViewRect(&view, we);
    const SInt32 line = WinGetHgt(window);
    SInt32 step = 0;
    if (mouse.v >= view.bottom)
        step = -line;
    else if (mouse.v < view.top)
        step = line;
    if (step) {
        WinRedSclStpSet(step, kControlIndicatorPart);
        WinRedCtlPrcScl(record->rfc.lst.vScroll, kControlIndicatorPart);
        WinRedCtlHilBarClc(window);
        WinRedCtlShwNxt(window);
    }
    SetPort(saved);
    return true;
}
