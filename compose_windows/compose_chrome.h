// The bars of a compose window: their heights and the footer's size text.
// The toolbar's and footer's controls are compose_windows/compose_controls.h.
#pragma once

#include "shell/message_window_records.h"

constexpr SInt16 kWrtRulHgt = 12;
constexpr SInt16 kWrtFotHgt = 22;
constexpr SInt16 kWrtSclWid = 15;

// The height of the toolbar band of this window (0 when hidden).
SInt16 WinWrtTolHgt(const WinWrtRfc *rfc);
// The height added below and above the text area (8 plus the shown bars).
SInt16 WinWrtBarHgt(WindowRef window);
// The footer's size text: the body's length in bytes, followed by " / " and
// the size limit when one is set.
void WinWrtFotTxt(WindowRef window, Str255 text);
// Puts the size text into the footer's size-text control (only while the
// footer is shown).
void WinWrtFotDrw(WindowRef window);
