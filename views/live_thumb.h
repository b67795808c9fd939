// Dragging a scroll bar's thumb with the text following it at once, for the
// windows whose bars carry a 32-bit value (shell/scroll_values.h).
#pragma once

#include "platform/controls/controls.h"
#include "platform/windows/windows.h"

// The value for a thumb dragged `distance` pixels along a track of `travel`
// pixels from `start`, kept within 0 .. maximum; `start` when the track has
// no length.
SInt32 CtlSclLivVal(SInt32 start, SInt32 maximum, SInt16 distance, SInt16 travel);
// Called each time the value changes, after it is set, with the amount to
// scroll the text by (the old value minus the new).
using CtlSclLivFnc = void (*)(WindowRef window, SInt32 movement);
// Follows the mouse from `where` (local to the window) until the button is
// released, with the thumb pressed and the drag sound playing; the mouse
// counts only inside the bar's slop rectangle.
void CtlSclLivTrk(ControlRef bar, Point where, WindowRef window, CtlSclLivFnc moved);
