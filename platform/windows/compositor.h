// The compositor: keeps the damaged part of the screen, and on a flush
// repaints it from the desktop, the windows back to front (shadow, frame,
// content, grow box), then the overlay above the windows (menu bar, menus)
// and a tracking outline, and hands it to the host driver.
#pragma once

#include "platform/windows/windows.h"

// Marks a global rectangle for repainting.
void CompositorDamage(const Rect &area);
// Marks a window's structure and shadow.
void CompositorDamageWindow(WindowRef w);
void CompositorDamageAll();
// Collects what windows drew, redraws changed frames, repaints the damage
// and presents it.  Does nothing when nothing changed.
void CompositorFlush();
void CompositorSetOverlay(ScreenOverlayProc proc);
// A second overlay above the first: the feedback of a drag being tracked.
void CompositorSetDragOverlay(ScreenOverlayProc proc);
// A grey outline (global structure rectangle) drawn above everything while a
// window is grown or zoomed; NULL removes it.
void CompositorSetOutline(const Rect *outline);
// The number of presents made, for tests.
long CompositorPresentCount();
// Forgets the outline and damage and repaints everything; for tests.
void CompositorReset();
