// Tracking the mouse in a window's frame: drag, grow, the close and zoom
// boxes, the proxy icon, and zooming between the user and standard states.
// The public calls are declared in windows.h; this header adds the pieces
// they share.
#pragma once

#include "platform/windows/window_list.h"

// Follows the mouse while the button is down, showing `part`'s box pressed
// while the mouse is over `box`; true when released over it.
bool WTTrackButton(WindowRef w, WindowPartCode part, const Rect &box);
// The size a grow gives for a mouse position: the start size moved by the
// mouse's travel, kept within the size rectangle.
Point WTGrowSize(Point startSize, Point startPt, Point mouse, const Rect &sizeRect);
// The proxy drag procedure the Drag Manager registered (NULL for none).
WindowProxyDragProc WTProxyDragProc();
