// Drags over a compose window: which flavor a drag would be taken as, the
// scrolling while it rests near the top or bottom of the fields, and the
// drop caret in the field under it.  The drop itself is
// compose_drop_receivers.h.
#pragma once

#include "platform/drag/drag.h"
#include "shell/message_window_records.h"

// Installs and removes the window's tracking and receive handlers: 0, or
// kErrDragInstall / kErrDragRemove.
[[nodiscard]] SInt16 WinWrtDrgIns(WindowRef window);
[[nodiscard]] SInt16 WinWrtDrgRmv(WindowRef window);

// The tracking handler.
[[nodiscard]] OSErr WinWrtDrgHdr(DragTrackingMessage message, WindowRef window, void *reference, DragRef drag);
// Picks the flavor a drop would use: of every flavor of every item that
// this window can take ('hfs ', 'Nick', 'Prmv', 'TEXT'), the last one; 0 for
// none.  'Nick' and 'Prmv' only
// from inside the program, 'hfs ' only in a message draft.
void WinWrtDrgHdrInt(WindowRef window, DragRef drag);
// One step of the scrolling near the edges: it starts 15 ticks after the
// mouse came into the band at the top or bottom and then goes a row a tick.
void WinWrtDrgHdrScl(WindowRef window, DragRef drag);
// The same for the mouse at `where` (window coordinates) at a given tick.
void WinWrtDrgHdrScl_at(WindowRef window, DragRef drag, Point where, UInt32 now);
// The drop caret in the field under the mouse (the last field when the mouse
// is below or between the fields).
void WinWrtWegDrgHdrHil(WindowRef window, DragRef drag);

// The drag's mouse in the window's coordinates; false when it cannot be had.
Boolean WinWrtDrgMouse(WindowRef window, DragRef drag, Point *where);
// Whether a point (window coordinates) lies in the window's visible region.
Boolean WinWrtDrgIssVis(WindowRef window, Point where);
// The last field, in document order, for which `want` holds and whose view
// holds the point; NULL when none does.
WegEmt *WinWrtDrgFld(WindowRef window, Point where, bool (*want)(const WegEmt *field));
