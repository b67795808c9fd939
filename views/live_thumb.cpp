#include "views/live_thumb.h"

#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/system.h"
#include "shell/scrolling.h"
#include "shell/sounds.h"
#include "shell/scroll_values.h"

SInt32 LiveThumbValue(SInt32 start, SInt32 maximum, SInt16 distance, SInt16 travel)
{
    if (travel <= 0)
        return start;
    const SInt64 value = SInt64(start) + FixMul(maximum, FixRatio(distance, travel));
    return SInt32(value < 0 ? 0 : value > maximum ? maximum : value);
}

void LiveThumbFollow(WindowRef window, ControlRef bar, Point start, SInt16 travel, Boolean horizontal,
                     const Rect &slop, const LiveThumbMove &move)
{
    if (!window || !bar)
        return;
    const SInt32 from = CtlLngGetVal(bar), maximum = CtlLngGetMax(bar);
    SInt32 last = from;
    for (;;) {
        Point p;
        MouseTrackingResult result = 0;
        if (TrackMouseLocation(reinterpret_cast<GrafPtr>(GetWindowPort(window)), &p, &result) != noErr ||
            result == kMouseTrackingMouseUp)
            break;
        // Outside the slop area the content stays where it last was.
        if (!PtInRect(p, &slop))
            continue;
        const SInt16 distance = SInt16(horizontal ? p.h - start.h : p.v - start.v);
        const SInt32 value = LiveThumbValue(from, maximum, distance, travel);
        if (value == last)
            continue;
        move(last, value);
        last = value;
    }
}

void LiveThumbTrack(ControlRef bar, Point start, WindowRef window, Boolean horizontal, SInt16 thumbPart,
                    const LiveThumbMove &move)
{
    if (!bar || !window)
        return;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    HiliteControl(bar, thumbPart);
    IndicatorDragConstraint limits{};
    limits.limitRect.top = start.v;
    limits.limitRect.left = start.h;
    SclLivSem(bar, thumbCntl, &limits);
    const SInt16 travel = horizontal ? SInt16(limits.limitRect.right - limits.limitRect.left)
                                     : SInt16(limits.limitRect.bottom - limits.limitRect.top);
    SndDrgBgn();
    LiveThumbFollow(window, bar, start, travel, horizontal, limits.slopRect, move);
    SndDrgEnd();
    HiliteControl(bar, 0);
    SetPort(saved);
}
