// The view settings a mailbox keeps for its folder window (sort keys, column
// widths, shown bars, display mode), copied between the mailbox record and
// the window, and the cascade step of new folder windows.
#pragma once

#include "folder_windows/folder_records.h"

// Copies the settings from the window's mailbox into the window, the primary
// key checked first (WinFolMbxAdjSrt).
void WinFolMbxLod(WindowRef window);
// Checks the keys, then stores the window's view settings in its mailbox
// record; the mailbox list is rewritten later only if something differs.
void WinFolMbxSav(WindowRef window);
// Repairs a primary key this mailbox cannot sort by (0, 2, out of range, or
// the mailbox column in an ordinary mailbox): both keys fall back to date,
// ascending, in the window and the record alike, and the record is flagged
// for saving.  A bad secondary key alone is left as it is.
void WinFolMbxAdjSrt(WindowRef window);
// Whether a primary key is one the mailbox can sort by.
bool WinFolSrtKeyIssLgl(SInt16 key, const Mbx *mbx);

// Moves `rect` by the cascade step of the open folder windows: with n windows
// open, (n mod columns) x 20 right and (n mod rows) x 18 down, where columns
// and rows count the steps a window of width x height has room for on the
// usable screen; backwards with `back`.  No step when the screen leaves no
// room for one in a direction.
void WinFolOfs(Rect *rect, SInt16 width, SInt16 height, Boolean back);
