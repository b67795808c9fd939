// Dragging the thumb of a 32-bit scroll bar (shell/scroll_values.h) with the
// content following the mouse at once, as the list view and the compose
// window both do.  One loop serves both so a thumb feels the same
// everywhere: the mouse's offset along the bar is turned into a value in
// 16.16 fixed point (a list of a hundred thousand rows still moves row by
// row), the value stays put while the mouse strays outside the slop area,
// and the caller is told of every change so it can scroll its content.
#pragma once

#include <functional>

#include "shell/window_base.h"

// The value for a thumb dragged `distance` pixels of its `travel` from where
// it was picked up at `start`, held within 0 and `maximum`; `start` when the
// bar has no travel.
SInt32 LiveThumbValue(SInt32 start, SInt32 maximum, SInt16 distance, SInt16 travel);

// Called with the value before and after each change; the caller scrolls its
// content by the difference.
using LiveThumbMove = std::function<void(SInt32 last, SInt32 value)>;

// The whole drag: highlights the thumb (`thumbPart`), asks the bar for its
// travel and slop area, plays the drag sounds and follows the mouse until it
// is released.  Nothing for a NULL bar or window.
void LiveThumbTrack(ControlRef bar, Point start, WindowRef window, Boolean horizontal, SInt16 thumbPart,
                    const LiveThumbMove &move);

// The following part alone, for a travel and slop area already known.
void LiveThumbFollow(WindowRef window, ControlRef bar, Point start, SInt16 travel, Boolean horizontal,
                     const Rect &slop, const LiveThumbMove &move);
