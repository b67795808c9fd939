// The parts of a compose window around its fields, in their first form: the
// toolbar band with its buttons' labels, the ruler, the footer with the
// document's size, the frame, and the scrolling the fields need.
#pragma once

#include "shell/message_window_records.h"

constexpr SInt16 kWrtRulHgt = 12;
constexpr SInt16 kWrtFotHgt = 22;
constexpr SInt16 kWrtSclWid = 15;

// The height of the toolbar band of this window (0 when hidden).
SInt16 WinWrtTolHgt(const WinWrtRfc *rfc);
// The height added below and above the text area (8 plus the shown bars).
SInt16 WinWrtBarHgt(WindowRef window);
// Computes the text area (the common record's list rectangle) and the ruler.
void WinWrtCtsClcRct(WindowRef window);
void WinWrtRulDrw(WindowRef window);
void WinWrtTolDrw(WindowRef window);
// The rectangle of toolbar button `index` in window coordinates; false when
// the button is not shown.
Boolean WinWrtTolBtnRct(WindowRef window, SInt16 index, Rect *rect);
// The action id of the toolbar button under `where` (window coordinates), or
// -1 for none or a button without an action yet.
SInt16 WinWrtTolBtnAt(WindowRef window, Point where);
void WinWrtFotDrw(WindowRef window);
void WinWrtDrwOut(WindowRef window);
// How far the fields are scrolled: 0 at the top.
SInt32 WinWrtSclVal(WindowRef window);
// Scrolls the fields by the pending amount of the window globals (positive
// towards the top), kept within the fields.
void WinWrtCtlPrcScl(WindowRef window, SInt16 part);
