// What a drag shows on the screen: its image (translucent) or outline
// following the mouse, the hilite of the window under it, and the zoom back
// of a refused drag.  All of it is drawn by the compositor above the
// windows, so no window's pixels are ever changed by it.
#pragma once

#include "platform/drag/drag.h"

// Starts showing the drag (`showImage`: its image or outline; a desktop
// drop shows only the hilite).
void DFBegin(DragRef drag, bool showImage);
// The mouse moved: the image follows.
void DFMoved(DragRef drag);
// Stops showing the drag.
void DFEnd(DragRef drag);
// The drag left `window`: its hilite goes.
void DFHiliteGone(DragRef drag, WindowRef window);
// Shows outlines from where the drag is now back to where it started.
void DFZoomBack(DragRef drag);
// The global rectangle the image or outline covers now (empty when none).
Rect DFImageBounds(DragRef drag);
