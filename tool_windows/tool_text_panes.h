// The text panes of the tool windows (the find window's fields, the
// nickname window's three panes, the signature window's text): made alike,
// freed alike.  What a pane does beyond that is its window's.
#pragma once

#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "platform/text_engine/text_engine.h"

// A pane at `r` in the current port's font, into *pane: undo, an outlined
// selection while inactive, drag and drop, one style, scrolling to follow
// the selection when `follow`; the window as its reference, drags through
// the program's hook, and the input method's update hooks `pre` and `post`
// while an input method is in use (NULL: none).  Active until the window
// deactivates it.  0, or kErrMemory with *pane NULL.
[[nodiscard]] SInt16 TolPanNew(WindowRef window, const Rect &r, Boolean follow, WEPreUpdateProcPtr pre, WEPostUpdateProcPtr post,
                 WEReference *pane);
// Frees `count` panes and empties their places.
void TolPanFre(WEReference *panes, int count);
// Activates or deactivates a pane, its selection kept and nothing drawn
// twice.
void TolPanAct(WEReference pane, Boolean active);
// Whether a press at `where` (local) in a background window's pane is on
// its selected text and the mouse then moves: a drag of it may start.
Boolean TolPanDrgSel(WEReference pane, Point where);
// A rectangle as the text engine's long one.
LongRect TolPanLng(const Rect &r);
