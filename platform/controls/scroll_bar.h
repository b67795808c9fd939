// Scroll bar geometry and drawing, shared by scroll bar controls and the
// List Manager's own bars: arrows at both ends, the track between them, a
// thumb proportional to the view size (a square one without it).
#pragma once

#include "platform/windows/control_look.h"
#include "platform/toolbox_types.h"

struct ScrollBarGeometry {
    bool vertical = true;
    Rect upArrow{0, 0, 0, 0};
    Rect downArrow{0, 0, 0, 0};
    Rect track{0, 0, 0, 0};  // between the arrows
    Rect thumb{0, 0, 0, 0};  // empty when there is nothing to scroll
    SInt32 travel = 0;       // pixels the thumb's top (left) can move
};

ScrollBarGeometry SBGeometry(const Rect &bounds, SInt32 value, SInt32 minimum, SInt32 maximum, SInt32 viewSize);
// The part under a point: 20, 21, 22, 23, 129 or 0.
SInt16 SBPart(const ScrollBarGeometry &g, Point pt);
// The value for a thumb whose top (left) lies `offset` pixels into its travel.
SInt32 SBValueForOffset(const ScrollBarGeometry &g, SInt32 offset, SInt32 minimum, SInt32 maximum);
// Draws the bar; `pressedPart` is shown pressed.
void SBDraw(const Rect &bounds, SInt32 value, SInt32 minimum, SInt32 maximum, SInt32 viewSize, LookState state,
            SInt16 pressedPart);
