// The mouse side of the list view: a click in a list (plain, Shift, Command,
// on a selected row, double click, the start of a drag), the sweep that
// follows while the button is held (the list scrolling under the mouse past
// either edge), and a press on a disclosure triangle.
#pragma once

#include "shell/window_base.h"

// Procedures a window passes to LstClk (each may be NULL).
using LstClkDrgPrc = SInt16 (*)(WindowRef window, Point globalMouse);               // error code or 0
using LstClkSelPrc = Boolean (*)(WindowRef window, Point where, UInt16 modifiers);  // took the click
using LstClkPrePrc = Boolean (*)(WindowRef window, SInt32 absRow);                  // took the click
using LstClkChgPrc = void (*)(WindowRef window);                                    // the selection changed

// Ticks after the last sweep step during which a plain click on a selected
// row leaves a multiple selection as it is.
constexpr UInt32 kLstClkHld = 90;

// A click at `where` (window coordinates).  `count` and `current` (may be
// NULL) are the window's selected count and current row.  Answers 1 when the
// window was inactive and the click did nothing else (the caller then brings
// the window to the front), else 0.
UInt8 LstClk(WindowRef window, Point where, UInt16 modifiers, SInt32 *count, SInt32 *current, Boolean withChildren,
             LstClkDrgPrc dragStart, LstClkSelPrc selectedRowClick, LstClkPrePrc preClick,
             LstClkChgPrc selectionChanged);
// One step of a sweep from page row `last` to `current`, with the anchor row
// never toggled: toggles exactly the rows in one of the two extents (the rows
// between the anchor and each end) and not in the other.  Ddg for a last row
// at or below the anchor, Udg above it.
void LstClkDdg(WindowRef window, SInt32 anchor, SInt32 last, SInt32 current, SInt32 *count, Boolean withChildren);
void LstClkUdg(WindowRef window, SInt32 anchor, SInt32 last, SInt32 current, SInt32 *count, Boolean withChildren);
// Follows a press on the triangle `rect` (window coordinates) of an absolute
// row; 1 when the row was expanded or collapsed.
UInt8 LstClkTri(WindowRef window, const Rect *rect, SInt32 absRow);
