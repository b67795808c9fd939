// The view settings a mailbox keeps for its folder window (sort keys, column
// widths, shown bars, display mode), copied between the mailbox record and
// the window, and the cascade step of new folder windows.
#pragma once

#include "folder_windows/folder_records.h"

// Copies the settings from the window's mailbox into the window, the primary
// key checked first (WinFolMbxAdjSrt).
void WinFolMbxLod(WindowRef window);
// Checks the keys, then copies the settings back into the mailbox record,
// marking the mailbox file dirty when any of them changed.
void WinFolMbxSav(WindowRef window);
// A primary key that the mailbox cannot sort by (0, 2, out of range, or the
// mailbox column outside a virtual mailbox) becomes the date, ascending, for
// both keys in the window and in the mailbox record, and the mailbox file is
// marked dirty.  The secondary key is not checked on its own.
void WinFolMbxAdjSrt(WindowRef window);
// Whether a primary key is one the mailbox can sort by.
bool WinFolSrtKeyIssLgl(SInt16 key, const Mbx *mbx);

// Moves `rect` by the cascade step of the open folder windows: with n windows
// open, (n mod columns) x 20 right and (n mod rows) x 18 down, where columns
// and rows count the steps a window of width x height has room for on the
// usable screen; backwards with `back`.  No step when the screen leaves no
// room for one in a direction.
void WinFolOfs(Rect *rect, SInt16 width, SInt16 height, Boolean back);
