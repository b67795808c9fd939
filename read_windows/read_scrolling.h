// Scrolling the read window's pane: its scroll bar's arrows, page areas and
// live thumb, the mouse wheel, and growing the window by whole lines with the
// same text kept at the top.  The bar's 32-bit value is how many pixels of
// the text lie above the view.
#pragma once

#include "shell/read_window_record.h"

// A click in the scroll bar at `where` (local), on `part`.
void WinRedConScl(ControlRef bar, Point where, SInt16 part);
// Sets the step the action procedure takes next (pixels, positive towards
// the start) and the part it is taken for.
void WinRedSclStpSet(SInt32 step, SInt16 part);
// The action procedure: takes the pending step as far as it can go and
// scrolls the text by it.
void WinRedCtlPrcScl(ControlRef bar, SInt16 part);
// Moves the bar's value by `step` within its range and answers the step
// taken.  With page-aligned scrolling a step past the end raises the range
// once (a whole page past the text) and none is taken from the end.
SInt32 WinRedCtlPrcScl_Adj(ControlRef bar, SInt32 step);
// Scrolls the pane's text by `step` pixels (positive: the text moves down).
void WinRedCtlPrcScl_post(WindowRef window, SInt32 step);
// Follows the thumb while the button is held, the text with it.
void WinRedCtlPrcSclLiv(ControlRef bar, Point where, WindowRef window);
// The mouse-wheel slot: three lines a notch on the vertical axis (1);
// eventNotHandledErr for any other.
OSStatus WinRedWhe(WindowRef window, UInt16 axis, SInt32 delta);
// The grow slot: the user sizes the window; without placards its height is
// snapped to whole lines of the pane; the top line stays where it was.
void WinRedGrw(WindowRef window, Point start);
// The snapped height for a chosen one: whole lines below the bars.
SInt16 WinRedGrwSnp(SInt16 height, SInt16 bars, SInt16 line);
