// The list view's selection: the selected bit of each element's flag word.
// The list keeps no selection state of its own; the window owns the selected
// count, which these routines keep up to date when given its address (NULL:
// no count).
//
// List order is a walk from the head that enters every level of a tree,
// collapsed ones too, and includes hidden elements.  Toggling an element
// inverts its selected bit, counts it and redraws its row; with the
// with-children flag, toggling an element of a tree whose child level is
// collapsed toggles that whole subtree too (a collapsed thread's row stands
// for the thread).
#pragma once

#include "shell/window_base.h"

// The selected bit of the element at a page row (0 when there is none).
Boolean LstSelIss(WindowRef window, SInt32 pageRow);
// Toggles the element at a page row.
void LstSelSel(WindowRef window, SInt32 pageRow, SInt32 *count, Boolean withChildren);
// Toggles the element (redrawn at the page row) and applies the subtree rule.
void LstSelRev(WindowRef window, SInt32 pageRow, void *container, void *element, SInt32 *count, Boolean withChildren);
// Toggles every element of a level and of all levels below it, without
// redrawing.
void LstSelRev_chld(void *firstElement, SInt32 *count);

// Deselects every visible selected element; the count becomes 0.
void LstSelClrAll(WindowRef window, SInt32 *count);
// Keeps only the first (Hed) or last (Tal) visible selected element.
void LstSelClrWotHed(WindowRef window, SInt32 *count);
void LstSelClrWotTal(WindowRef window, SInt32 *count);
// Shift-click: selects from the clicked row to the far end of the selection
// (from the first selected element when the click lies after it, else up to
// the last selected one), hidden and collapsed elements included.
void LstSelClrAbx(WindowRef window, SInt32 pageRow, SInt32 *count);
// Selects every visible element.
void LstSelAll(WindowRef window, SInt32 *count);
// Deselects visible selected elements, stopping when the count reaches 0.
void LstSelUns(WindowRef window, SInt32 *count);

// The shape the Drag Manager shows while selected rows are dragged: *rows
// gets the visible selected rows (window coordinates) and the answer is a
// one-pixel frame around them in global coordinates.  Both regions are new
// and belong to the caller.
RgnHandle LstDrgRgn(WindowRef window, RgnHandle *rows);
