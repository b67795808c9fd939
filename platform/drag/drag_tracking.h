// TrackDrag's loop, and the pieces a desktop drop shares with it: the
// window a drag is over and the drag being tracked now.
#pragma once

#include "platform/drag/drag.h"

// The program's window under a global point (any part of it), NULL over
// the desktop or the menu bar.
WindowRef DTWindowAt(Point where);
// Makes `drag` the one being tracked (NULL: none).
void DTSetCurrent(DragRef drag);
// Whether the window still exists (a handler may close one mid-drag).
bool DTWindowIsLive(WindowRef window);
