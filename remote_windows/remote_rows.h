// Drawing one row of the remote-mailbox list into the list view's offscreen
// row: the separator, the sorted column's tint, the selection, then each
// column clipped to its header button (status icons, the two marks, size,
// date with zone, sender, subject, first lines).
#pragma once

#include "remote_windows/remote_window.h"
#include "transfer/remote_listing.h"
#include "views/list_row_drawing.h"

// The draw-row slot of the list.
void WinRmtLstDrwEmt(void *container, void *element, WindowRef window);
// The date column's text of a row.
void WinRmtLstDrwDte(const RmtSmr *row, char out[kLstDteBufSiz]);
// A header button's horizontal extent (its bounds; empty when it is
// missing).
Rect WinRmtItmRct(const WinRmtWin *w, SInt16 number);
