// Marking rows of the remote-mailbox list (by the toolbar's buttons and by a
// click in the receive or delete cell of a selected row) and changing the
// widths of the date, from and subject columns by dragging their dividers.
#pragma once

#include "remote_windows/remote_window.h"

// Marks (1) or unmarks (0) all selected rows for receiving, or for
// deletion on the server, including those scrolled out of view; rows
// without a message on the server stay as they are.
void WinRmtTol_togle_recv(WindowRef window, UInt8 value);
void WinRmtTol_togle_dele(WindowRef window, UInt8 value);
// A click on an already selected row: in its receive or delete cell it
// turns that choice of every selected row to the opposite of the clicked
// row's and answers true; elsewhere false (the list selects as usual).
Boolean WinRmtLstMrk(WindowRef window, Point where, UInt16 modifiers);

// Whether the point (window coordinates) is on the divider at the right of
// column 5, 6 or 7; *column gets it (the higher one where two overlap).
bool WinRmtLstDivInnRct(WindowRef window, Point where, SInt16 *column, Rect *hot = nullptr);
// A press on a divider: the drag, then the new width; false when the point
// is on no divider.
bool WinRmtLstDivDrg(WindowRef window, Point where);
// The new width byte after a horizontal move of `moved` pixels: whole
// characters, rounded at half a character, kept within 1 to 255.
UInt8 WinRmtLstDivWid(UInt8 width, SInt16 moved, SInt16 cw, SInt16 hw);
