// The quick-filter bar of a folder window, as far as the window's life needs
// it: the three cells (subject, address, body) laid out left of the Reset
// button and kept in step with the window.  The text fields themselves and
// the filtering come with the quick filter; until then the bar holds no
// fields, no field is active and nothing is ever filtered.
#pragma once

#include "shell/mailbox_window_records.h"

// Lays out the three cells: 0 or 48.
SInt16 WinFolTedInt(WindowRef window);
// Lays the cells out again, invalidating the old and the new ones.
void WinFolTedAdj(WindowRef window);
// Follows the window's activation; with `invalidate` every cell is redrawn.
void WinFolTedAct(WindowRef window, Boolean active, Boolean invalidate);
// Undoes a shown filter result: the display mode from before it comes back.
void WinFolUne(WindowRef window);
// The cell of a field (0 subject, 1 address, 2 body) for the window's width.
void WinFolTedClcCel(Rect *cell, WindowRef window, SInt16 field);
