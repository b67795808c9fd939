// The bars of a compose window: the toolbar band with its buttons' labels
// (drawn until the toolbar's controls exist) and the footer's size text.
#pragma once

#include "shell/message_window_records.h"

constexpr SInt16 kWrtRulHgt = 12;
constexpr SInt16 kWrtFotHgt = 22;
constexpr SInt16 kWrtSclWid = 15;

// The height of the toolbar band of this window (0 when hidden).
SInt16 WinWrtTolHgt(const WinWrtRfc *rfc);
// The height added below and above the text area (8 plus the shown bars).
SInt16 WinWrtBarHgt(WindowRef window);
void WinWrtTolDrw(WindowRef window);
// The rectangle of toolbar button `index` in window coordinates; false when
// the button is not shown.
Boolean WinWrtTolBtnRct(WindowRef window, SInt16 index, Rect *rect);
// The action id of the toolbar button under `where` (window coordinates), or
// -1 for none or a button without an action yet.
SInt16 WinWrtTolBtnAt(WindowRef window, Point where);
// The footer's size text: the body's length in bytes, followed by " / " and
// the size limit when one is set.
void WinWrtFotTxt(WindowRef window, Str255 text);
// Puts the size text into the footer (only while the footer is shown): into
// its size-text control when the window has one, else drawn on the footer.
void WinWrtFotDrw(WindowRef window);
