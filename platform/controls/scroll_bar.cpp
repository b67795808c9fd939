// Scroll bar geometry and drawing.
#include "platform/controls/scroll_bar.h"

#include <algorithm>

#include "platform/quickdraw/geometry.h"

// Lays out a scroll bar from its bounds and values, and answers hits, drags and drawing from that
// layout. SBGeometry is the base: SBPart and SBValueForOffset work on its result, and SBDraw
// computes it afresh. No state is kept, so callers must measure again after the value changes. An
// empty thumb with no travel is the shared sign that there is nothing to scroll.
ScrollBarGeometry SBGeometry(const Rect &b, SInt32 value, SInt32 minimum, SInt32 maximum, SInt32 viewSize)
{
    ScrollBarGeometry g;
    g.vertical = (b.bottom - b.top) >= (b.right - b.left);
    int thick = g.vertical ? b.right - b.left : b.bottom - b.top;
    int length = g.vertical ? b.bottom - b.top : b.right - b.left;
    // Arrows are square until the bar is too short; then they share its length.
    int arrow = std::min(thick, length / 2);
    if (g.vertical) {
        g.upArrow = Rect{b.top, b.left, SInt16(b.top + arrow), b.right};
        g.downArrow = Rect{SInt16(b.bottom - arrow), b.left, b.bottom, b.right};
        g.track = Rect{SInt16(b.top + arrow), b.left, SInt16(b.bottom - arrow), b.right};
    } else {
        g.upArrow = Rect{b.top, b.left, b.bottom, SInt16(b.left + arrow)};
        g.downArrow = Rect{b.top, SInt16(b.right - arrow), b.bottom, b.right};
        g.track = Rect{b.top, SInt16(b.left + arrow), b.bottom, SInt16(b.right - arrow)};
    }
    int trackLen = length - 2 * arrow;
    if (maximum <= minimum || trackLen < thick) {
        g.thumb = Rect{0, 0, 0, 0};
        g.travel = 0;
        return g;
    }
    // Taken in double, since the difference of two SInt32 values may overflow.
    double range = double(maximum) - double(minimum);
    int thumbLen = thick + 1;
    // With a track of 80, a view of 5 and a range of 15, the thumb is 80 * 5 / 20 = 20 long and
    // travels 60. Value 5 puts it 20 along.
    if (viewSize > 0)
        thumbLen = std::max(thumbLen, int(trackLen * (double(viewSize) / (range + viewSize))));
    thumbLen = std::min(thumbLen, trackLen);
    g.travel = trackLen - thumbLen;
    double f = (double(std::clamp(value, minimum, maximum)) - minimum) / range;
    int at = int(g.travel * f + 0.5);
    if (g.vertical)
        g.thumb = Rect{SInt16(g.track.top + at), b.left, SInt16(g.track.top + at + thumbLen), b.right};
    else
        g.thumb = Rect{b.top, SInt16(g.track.left + at), b.bottom, SInt16(g.track.left + at + thumbLen)};
    return g;
}

SInt16 SBPart(const ScrollBarGeometry &g, Point pt)
{
    if (PtInRect(pt, &g.upArrow))
        return 20;
    if (PtInRect(pt, &g.downArrow))
        return 21;
    // Without a thumb the track answers 0, though the arrows above still answer.
    if (!PtInRect(pt, &g.track) || EmptyRect(&g.thumb))
        return 0;
    if (PtInRect(pt, &g.thumb))
        return 129;
    bool before = g.vertical ? pt.v < g.thumb.top : pt.h < g.thumb.left;
    return before ? 22 : 23;
}

SInt32 SBValueForOffset(const ScrollBarGeometry &g, SInt32 offset, SInt32 minimum, SInt32 maximum)
{
    // Also avoids dividing by zero.
    if (g.travel <= 0)
        return minimum;
    offset = std::clamp<SInt32>(offset, 0, g.travel);
    double v = double(minimum) + (double(maximum) - double(minimum)) * double(offset) / double(g.travel);
    // The cast truncates, so half is added away from zero first: offset 22 of 60 over 0 to 15 is
    // 5.5 and gives 6. The clamp keeps that half from passing the maximum.
    return SInt32(std::clamp<double>(v + (v >= 0 ? 0.5 : -0.5), minimum, maximum));
}

void SBDraw(const Rect &b, SInt32 value, SInt32 minimum, SInt32 maximum, SInt32 viewSize, LookState state,
            SInt16 pressedPart)
{
    ScrollBarGeometry g = SBGeometry(b, value, minimum, maximum, viewSize);
    // Arrows look disabled when there is no thumb or the bar is inactive; an inactive bar hides
    // its thumb as well.
    bool usable = !EmptyRect(&g.thumb) && state != LookState::inactive && state != LookState::disabled;
    LookState arrows = usable ? LookState::normal : LookState::disabled;
    LookScrollTrack(g.track, g.vertical, state);
    LookScrollArrow(g.upArrow, g.vertical, true, arrows, pressedPart == 20);
    LookScrollArrow(g.downArrow, g.vertical, false, arrows, pressedPart == 21);
    if (!EmptyRect(&g.thumb) && state != LookState::inactive)
        LookScrollThumb(g.thumb, g.vertical, pressedPart == 129 ? LookState::pressed : state);
}
