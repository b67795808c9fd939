// The six font records of the text areas (global_fnt) and the row heights
// derived from their metrics (global_win).
#pragma once

#include "shell/global_records.h"

// Fills the six font records and the row heights: record 0 (message lists),
// 2 (read), 3 (compose) and 4 (a further text area) from the common account
// settings' font names and sizes, record 1 the application font at 9 points,
// record 5 the system font at 12.  A font whose metrics give no height (no
// font could be loaded) still yields rows of at least one pixel, so that no
// row height is ever zero.
void FntInt();

// One record from a font and size, measured in a scratch port: ascent,
// descent, leading, line height (ascent + descent), monospaced ("|" as wide
// as "W"), character width ("0" when monospaced, else the mean of "a" and
// "v") and half width.  The baseline is left to FntInt_baseline.
void FntIntInt(FntGbl *fnt, SInt16 font, SInt16 size);

// Baseline offset that centres the text in an 18-pixel row:
// line height / 2 - descent + 9.
void FntInt_baseline(FntGbl *fnt);

// The row heights and the icon place of the message lists from the records.
void FntIntRow(WinGbl *win, FntGbl *const fnt[kFntCnt]);

// A height that may divide: h itself, or the font size (12 for none) when
// the font gave no height.
SInt16 FntHgtSaf(SInt16 h, SInt16 size);
