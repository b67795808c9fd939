// The dividers between the column header items of a folder window: the
// zones where a press resizes a column, the drag of a divider and the width
// it gives the column (rounded to whole characters, kept within bounds).
#pragma once

#include "shell/mailbox_window_records.h"

// Whether the point (window coordinates) lies on a divider; its header item
// goes to *item.
UInt8 WinFolLstDivInnRct(WindowRef window, Point where, SInt16 *item);
// The divider zone of a header item, window coordinates.
Rect WinFolLstDivRct(WindowRef window, SInt16 item);
// A press at the point: 0 when not on a divider, else the drag is made and 1.
UInt8 WinFolLstDivDrg(WindowRef window, Point where);
// Applies a drag of dh pixels to the item's width; 1.
UInt8 WinFolLstDivDrg_upd(WindowRef window, SInt16 item, SInt16 following, SInt32 dh);
