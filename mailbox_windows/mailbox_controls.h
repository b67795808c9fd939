// The mailbox window's controls (scroll bar, header placard, New and Delete
// buttons), the list's layout and the zoomed size.
#pragma once

#include "shell/mailbox_window_records.h"

// Control references of the two buttons (also what a press reports).
enum : SInt32 { kMbxCtlNew = 2, kMbxCtlDel = 3 };
constexpr SInt16 kMbxHdrHgt = 26;  // the header's height above the rows

// Makes the controls, hidden; 0 or kErrMemory (the scroll bar alone is
// checked: without it the list cannot be used).
[[nodiscard]] SInt16 WinMbxCtlInt(WindowRef window);
void WinMbxCtlShw(WindowRef window);
void WinMbxCtlAdjScl(WindowRef window);
void WinMbxCtlAdjHed(WindowRef window);
void WinMbxCtlClcScl(Rect *rect, WindowRef window);
void WinMbxCtlClcHed(Rect *rect, WindowRef window);
// Scroll bar, header and New enabled when active; Delete also needs a
// selected mailbox and the Delete command's enable byte.
void WinMbxCtlHil(WindowRef window, Boolean active);
void WinMbxCtlHilDel(WindowRef window, Boolean active);
// Detaches the scroll bar's 32-bit range.
void WinMbxCtlRls(WindowRef window);

// Page rows, shown rows and the list rectangle from the port's size.
void WinMbxLstClcVrw(WindowRef window);
// The zoomed size: wide enough for the widest drawn name, tall enough for
// every row (at least four), whole rows on a small screen.
void WinMbxZomClc(WindowRef window, SInt16 *width, SInt16 *height);
