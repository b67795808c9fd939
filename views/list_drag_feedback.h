// What a list window shows while a drag passes over it.  Two styles: windows
// that take a drop as a whole frame the list with a 3-pixel band while the
// mouse is over it; windows whose rows are reordered by dragging take only
// the program's own drags of their flavor, show an insertion bar between two
// rows and scroll the list while the mouse rests near its top or bottom
// edge.  Also the drag image of the dragged rows and the drop location.
//
// The window module owns the tracking handler, the flavors and the drop;
// these routines only decide acceptance, draw and scroll, keeping their
// state in the list's drag fields (WinLst).
//
// The hover area is the list rectangle down to the port's bottom less the
// list's bottom band (a footer the feedback leaves out).
#pragma once

#include "platform/drag/drag.h"
#include "platform/files/files.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/window_base.h"

// Accepts the drag when an item has the flavor and the drag comes from this
// program.  -1 when a Drag Manager query fails (the accepted flag keeps what
// was found so far), else 0.
[[nodiscard]] SInt16 DrgHdrInt(WindowRef window, DragRef drag, FlavorType flavor);

// Frame style, on every tracking message inside the window: shows the frame
// while the mouse is in the hover area and takes it away when it leaves.
void DrgHdrHil(WindowRef window, DragRef drag);
void DrgHdrHilShw(WindowRef window);
void DrgHdrHilHid(WindowRef window, DragRef drag);
// Keep the frame right across a one-row scroll toward `direction` (rows,
// positive toward the start): the edge row is drawn clean before, the frame
// painted again after.
void DrgHdrHilPreScl(WindowRef window, SInt32 direction);
void DrgHdrHilPstScl(WindowRef window);

// Reorder style, on every tracking message inside the window: one row of
// auto-scroll after the mouse has rested in an edge zone for more than 18
// ticks, then one a call more than 3 ticks after the last.
void DrgHdrScl(WindowRef window);
// The same at a given tick (the tick count the routine would read).
void DrgHdrScl_at(WindowRef window, UInt32 now);
// Moves the insertion bar to the row under the mouse.
void DrgHdrSel(WindowRef window);
// Toggles the insertion bar after the absolute row (-1: before the first):
// drawn in the highlight colour, taken away by drawing the row it lies in
// again, so that drawing it twice leaves the pixels as they were.  Outside
// the list it is neither drawn nor counted.
void DrgHdrDrwLin(WindowRef window, SInt32 row);

// The row procedure the drag image is drawn with.
using DrgDrwPrc = void (*)(void *first, void *second, WindowRef window);
// Draws the dragged rows (`region`, window coordinates) into a new 8-bit
// world that lies over them on the screen; the region is moved to global
// coordinates.  *world stays NULL when the world cannot be had.
void DrgDrwImg(WindowRef window, GWorldPtr *world, RgnHandle region, void *first, void *second, DrgDrwPrc procedure);

// The folder the drag was dropped in, outside the program: 0 and the
// location stored, or 1 when there is none.
[[nodiscard]] UInt8 DrgGetDrp(FSSpec *spec, DragRef drag);
