// The compose window's vertical scroll bar: a standard scroll bar whose
// 32-bit value (shell/scroll_values.h) is how many pixels the fields are
// scrolled up.  Arrows, pages, the live thumb, the wheel, the keys and the
// caret fitting all run one action routine, which takes its step from the
// pending scroll amount of the window globals (positive towards the top).
#pragma once

#include "shell/message_window_records.h"

enum : SInt16 {
    kWrtSclUp = 20,
    kWrtSclDwn = 21,
    kWrtSclPgUp = 22,
    kWrtSclPgDwn = 23,
    kWrtSclThm = 129,
};

// Makes the scroll bar (invisible, with its 32-bit range) embedded in `root`
// and sets its range: 0 or the memory error.
[[nodiscard]] SInt16 WinWrtCtlInt_Scroll(WindowRef window, ControlRef root);
// Where the scroll bar belongs: along the right edge from just above the
// ruler down to the grow box.
void WinWrtCtlClcScl(Rect *out, WindowRef window);
// Moves and sizes the scroll bar when the window's geometry changed (hidden
// while it moves, its old place redrawn), then sets its range.
void WinWrtCtlAdjScl(WindowRef window);
// The range: the fields' height less the text area's, at least 0; a short
// document scrolls 25 lines further when option bit 0 asks for it.
void WinWrtCtlAdjSclMax(WindowRef window);
void WinWrtCtlHilScl(WindowRef window, UInt8 active);
void WinWrtCtlShwScl(WindowRef window);

// A press in the scroll bar at `where` (window coordinates) on `part`.
void WinWrtConScl(ControlRef bar, Point where, SInt16 part);
// The step of a part (arrows a line, pages the text area less a line and the
// margins), stored as the pending scroll amount and answered through `step`
// when given.
void WinWrtConSclCal(WindowRef window, SInt32 *step, SInt16 part);
// The action routine: moves by the pending amount, stopping at either end.
void WinWrtCtlPrcScl(ControlRef bar, SInt16 part);
// Moves the 32-bit value by `step` (positive towards the top) within the
// range; answers how far it moved.
SInt32 WinWrtCtlPrcScl_Adj(ControlRef bar, SInt32 step);
// Moves the fields by `movement` pixels (positive: down), moves the pixels of
// the text area along and redraws only the strip they uncover.
void WinWrtCtlPrcScl_post(WindowRef window, SInt32 movement);
// Follows the thumb while the button is held, the fields moving with it.
void WinWrtCtlPrcSclLiv(ControlRef bar, Point where, WindowRef window);
// Mouse-wheel slot: three lines a notch, vertical axis only (else
// eventNotHandledErr).
OSStatus WinWrtWhe(WindowRef window, UInt16 axis, SInt32 delta);

// How far the fields are scrolled: 0 at the top.
SInt32 WinWrtSclVal(WindowRef window);
// The action routine for callers that hold the window rather than the bar
// (the caret fitting of the text view, the fields' click loop).
void WinWrtSclPrc(WindowRef window, SInt16 part);
