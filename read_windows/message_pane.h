// The message pane of a read window: loading a stored message into it (the
// header block the window asks for, then the body laid out by the display
// parser or inserted raw), the pane's geometry in the window and the size
// the window zooms to.
#pragma once

#include "shell/read_window_record.h"

// Width of the vertical scroll bar at the pane's right.
constexpr SInt16 kWinRedSclWid = 15;

// Height of the bars above the pane: the toolbar when shown, the find or
// patch bar when shown.
SInt16 WinRedTolGetHgt(WindowRef window);
// The pane's area in window coordinates: below the top bars, left of the
// scroll bar.
void WinRedTxtRct(WindowRef window, Rect *out);

// Loads the summary's message into the window's pane, making the pane on
// the first load.  0; the store's 13 or 48 when the message cannot be read;
// 48 for lists and insertions; the parser's codes.  After a failure the pane
// and both range lists are empty and the record keeps the header and lines
// it had.
[[nodiscard]] SInt16 WinRedWeeInt(WindowRef window, TocSmr *smr);
// Inserts the body: raw when the preferences show messages undecoded, else
// through the display parser (plain text for the user's own messages).
[[nodiscard]] SInt16 WinRedWeeIntBdy(WindowRef window, char *body, UInt32 bodyLength, const char *header,
                                     UInt32 headerLength, WEReference we);
// Installs the handlers of pictures and placards; 0 or kErrMemory.
[[nodiscard]] SInt16 WinRedWeeObjHdrIns(WEReference we);
// Moves the pane's destination and view down by delta pixels.
void WinRedWeeOfs(WindowRef window, SInt32 delta);
// Fits the view's bottom to the window.
void WinRedWeeFitCur(WindowRef window, WEReference we);
// The window size that shows 80 characters and the whole text, at most the
// usable screen's height.
void WinRedWeeFitWid(WindowRef window, SInt16 *width, SInt16 *height);
