// The keyboard side of the list view: the arrows, with and without extending
// the selection, and Tab and Shift-Tab, which move a single selection and
// wrap around at the ends.  The window passes its selected count and current
// row; the moves keep both up to date and scroll the moved-to row into view.
#pragma once

#include "shell/window_base.h"

void LstKeyDwn(WindowRef window, SInt32 *count, SInt32 *current, Boolean extend);
void LstKeyUpp(WindowRef window, SInt32 *count, SInt32 *current, Boolean extend);
// The selected element a move starts from: the one at the current row when
// it is selected, else the last (GetLastEmt) or first (GetFirstEmt) selected
// row, whose index becomes the current row.  Only when extending or when
// exactly one element is selected; both outputs NULL otherwise.
void LstKey_GetLastEmt(void **container, void **element, WindowRef window, SInt32 *count, SInt32 *current,
                       Boolean extend);
void LstKey_GetFirstEmt(void **container, void **element, WindowRef window, SInt32 *count, SInt32 *current,
                        Boolean extend);
// One step of growing or shrinking an extended selection: 0 when `beyond` is
// not selected (E is selected), 1 when it is (E is deselected).
UInt8 LstKey_Sel(WindowRef window, SInt32 *count, void *container, void *element, void *beyond);
void LstKey_Sel_chld(void *firstElement, SInt32 *count);
// Tab (Shift-Tab with the Shift bit 0x200 in `modifiers`).
void LstKeyTab(WindowRef window, UInt16 modifiers, SInt32 *count, SInt32 *current);
