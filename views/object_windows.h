// What embedded objects need to know of the window that shows them: whether
// it is being closed, and whether a drag of an object stays inside it (a move).
#pragma once

#include "platform/text_engine/text_engine.h"
#include "platform/windows/windows.h"

// The mark a window carries while it is being closed (set for the duration
// of the close, cleared when the close is cancelled).  Kept here, by window,
// until the common window record has a byte for it.
void WeeWinClsSet(WindowRef window, UInt8 closing);
Boolean WeeWinClsIss(WindowRef window);

// The window that owns an object's instance ('refc'), or NULL.
WindowRef WeeObjWin(WEObjectReference obj);

// A drag of the object that is inside its sender window moves it: the object
// is found in its owner and its character deleted.  With `keepSelection` the
// selection's offsets are put back afterwards.  Nothing for a drag that left
// the window.
void WeeObjDrgMov(WEObjectReference obj, DragRef drag, Boolean keepSelection);
