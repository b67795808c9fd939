// Window frames: what each window definition gives (class, attributes, the
// frame's size), where the parts of a frame lie, and how a frame looks: an
// Aqua-like title bar with a soft gradient, coloured close, minimise and zoom
// buttons, a centred title with the proxy icon, the modified dot in the
// close button, and a quieter look for inactive windows.
#pragma once

#include "platform/windows/window_list.h"

struct WindowFrameParts {
    Rect structure;  // frame and content
    Rect content;
    Rect titleBar;     // empty without a title bar
    Rect closeBox;     // empty when absent
    Rect collapseBox;  // drawn (disabled) beside the close box; empty when absent
    Rect zoomBox;
    Rect growBox;  // inside the content's bottom-right corner
    Rect proxyIcon;
    Rect titleText;
    int cornerRadius;  // of the top corners
};

// Sets the class and attributes a definition id (procID) gives.
void WFSetupFromProcID(WindowRef w, SInt16 procID, bool goAwayFlag);
// Whether the window moves when its frame is dragged.
bool WFIsMovable(WindowRef w);
// The parts, in global coordinates, from the window's place and size.
WindowFrameParts WFParts(WindowRef w);
// Renders the frame into the window's frame world (made or resized here).
void WFRender(WindowRef w);
// The colour of the frame's outline.
UInt32 WFEdgeColor(WindowRef w);
// How far the shadow reaches beyond the structure, on every side.
int WFShadowReach();
// The shadow's look for a window: radius, downward offset, darkness.
void WFShadowLook(WindowRef w, int *radius, int *offsetV, int *alpha);
// Paints the grow box's ridges over the content (global canvas).
struct RasterCanvas;
void WFPaintGrowBox(WindowRef w, const RasterCanvas &screen);
// Whether frames show the inactive look because the program is in the back.
void WFSetProgramActive(bool active);
bool WFProgramActive();
