// The tracking and receive handlers installed for windows, and the order of
// the messages a drag sends them as it moves from window to window.
#pragma once

#include "platform/drag/drag.h"

// The drag is now over `window` (NULL: over no window of the program):
// leave and enter messages as needed, then "in window" when over one.
void DHTrackTo(DragRef drag, WindowRef window);
// The drag was let go over its current window: that window's receive
// handlers in order until one takes it.  noErr when one did,
// dragNotAcceptedErr when none did or there was no window.
[[nodiscard]] OSErr DHReceive(DragRef drag);
// The drag ends: leave window and leave handler for what it is in.
void DHEnd(DragRef drag);
// Forgets every handler and the handlers a drag is in (for tests).
void DHReset();
