/*
 * Runs a modal mouse loop that sets the control's value as the thumb moves and hands the callback
 * the scroll amount. Positions are measured from the starting point and the starting value, so
 * rounding does not build up. Port, highlight and drag sound are set before the loop and undone
 * after it.
 */
#include "views/live_thumb.h"

#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/fixed_math.h"
#include "shell/scroll_values.h"
#include "shell/scrolling.h"
#include "shell/sounds.h"

SInt32 CtlSclLivVal(SInt32 start, SInt32 maximum, SInt16 distance, SInt16 travel)
{
    if (travel <= 0)
        return start;
    // The 64-bit sum can pass either end before the clamp below. Start 100, maximum 1000, distance
    // 50 and travel 200 give 100 + 250 = 350.
    const SInt64 value = SInt64(start) + FixMul(maximum, FixRatio(distance, travel));
    return SInt32(value < 0 ? 0 : value > maximum ? maximum : value);
}

void CtlSclLivTrk(ControlRef bar, Point where, WindowRef window, CtlSclLivFnc moved)
{
    if (!bar || !window)
        return;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    HiliteControl(bar, kControlIndicatorPart);
    IndicatorDragConstraint limits{};
    limits.limitRect.top = where.v;
    limits.limitRect.left = where.h;
    SclLivSem(bar, thumbCntl, &limits);
    const SInt16 travel = SInt16(limits.limitRect.bottom - limits.limitRect.top);
    const SInt32 start = CtlLngGetVal(bar), maximum = CtlLngGetMax(bar);
    SInt32 last = start;
    SndDrgBgn();
    for (;;) {
        Point p;
        MouseTrackingResult result = 0;
        if (TrackMouseLocation(reinterpret_cast<GrafPtr>(GetWindowPort(window)), &p, &result) != noErr ||
            result == kMouseTrackingMouseUp)
            break;
        if (!PtInRect(p, &limits.slopRect))
            continue;
        const SInt32 value = CtlSclLivVal(start, maximum, SInt16(p.v - where.v), travel);
        if (value == last)
            continue;
        CtlLngSetVal(bar, value);
        if (moved)
            moved(window, last - value);
        last = value;
    }
    SndDrgEnd();
    HiliteControl(bar, 0);
    SetPort(saved);
}
