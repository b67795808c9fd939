// The compose window's geometry: the rectangles of ruler and text area, the
// relayout after any change of size or chrome, growing and zooming to whole
// lines (and whole columns for a monospaced compose font), the separator
// line above the body and the erasing of what lies between the fields; and
// the idle time, which recolours the body after a pause in typing.
#pragma once

#include "shell/message_window_records.h"

// The compose font's character width, half width and whether it is
// monospaced (font record 3).
SInt16 WinWrtChrWid();
SInt16 WinWrtHlfWid();
Boolean WinWrtMonSpc();
// Height of the shown toolbar, ruler and footer together.
SInt16 WinWrtChrHgt(const WinWrtRfc *rfc);

// Computes the ruler, the text area, the visible columns and the chrome's
// height from the window's size and what it shows.
void WinWrtCtsClcRct(WindowRef window);
// Relayout slot: everything after a change of size or of the bars shown.
void WinWrtRsz(WindowRef window);
// The size a grown window takes for a proposed `width` and `height`: the text
// area holds whole lines, and whole columns with a monospaced font.
void WinWrtGrwSnp(WindowRef window, SInt16 *width, SInt16 *height);
// Grow slot.
void WinWrtGrw(WindowRef window, Point start);
// Zoom-size slot: 80 columns wide, as tall as the usable screen in whole lines.
void WinWrtZomClc(WindowRef window, SInt16 *width, SInt16 *height);
// The line above the body, half a line over its first row.
void WinWrtDrwLin(WindowRef window);
// The separator line's y, or -1 without a body.
SInt16 WinWrtDrwLinY(WindowRef window);
// Erases the text area outside the fields and the separator line.
void WinWrtDrwOut(WindowRef window);
// Idle slot: recolours the body 10 ticks after the last change, blinks the
// caret, keeps the ruler on the caret and the divider's cursor up to date.
void WinWrtIdl(WindowRef window);
