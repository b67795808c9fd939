// The cursor and the mouse region of the main loop.  Window cursor handlers
// choose a cursor by slot of global_csr and shape the mouse region through
// CsrInnRct / CsrInnRgn, so that WaitNextEvent reports a mouse-moved event
// exactly when the cursor may have to change.
#pragma once

#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"

// Sets cursor `index` (0 to 11 except 4, the busy cursor, which sets
// nothing).  Any index other than 0 marks the cursor for recomputation.
void CsrSetAlt(SInt16 index);
// Recomputes the cursor: the mouse region becomes (0, 0)-(2048, 2048); the
// front non-floating window's cursor handler runs when it has one (and is not
// collapsed), else the arrow is set.  Clears the mark.
void CsrSet();
// Used by cursor handlers to test the mouse against an area (point and rect
// local to the window).  When the mouse is in it, the mouse region shrinks to
// that area and the answer is true; otherwise the area is removed from the
// region and the answer is false.  Either way the next mouse-moved event
// comes when the mouse crosses the area's edge.
bool CsrInnRct(WindowRef window, Point where, const Rect *rect);
// The same with a region in global coordinates.
bool CsrInnRgn(WindowRef window, Point where, RgnHandle rgn);
