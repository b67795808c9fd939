#include "read_windows/read_drags.h"

#include "foundation/error_codes.h"
#include "platform/drag/drag.h"
#include "platform/quickdraw/quickdraw.h"
#include "read_windows/read_controls.h"
#include "read_windows/read_scrolling.h"
#include "shell/window_globals.h"

namespace {

OSErr Track(DragTrackingMessage message, WindowRef window, void *, DragRef drag)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (record && record->we && message >= kDragTrackingEnterHandler && message <= kDragTrackingLeaveHandler)
        WETrackDrag(message, drag, false, record->we);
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
        RemoveTrackingHandler(Track, window);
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
    WEGetInfo(weRefCon, &owner, we);
    WindowRef window = static_cast<WindowRef>(owner);
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !record->rfc.lst.vScroll)
        return true;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    Point mouse;
    GetMouse(&mouse);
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
