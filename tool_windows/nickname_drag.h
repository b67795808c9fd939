// Dragging in the nickname window: a row dragged to another place in the list
// (flavor 'Nick', only from this program), or text dragged into the panes
// (flavor 'TEXT', from anywhere).
#pragma once

#include "platform/drag/drag.h"
#include "shell/window_base.h"

// Installs and removes the window's tracking and receive handlers: 0, or
// kErrDragInstall / kErrDragRemove.
SInt16 WinNicDrgIns(WindowRef window);
SInt16 WinNicDrgRmv(WindowRef window);
// Drags the selected row from the global point; 0 or kErrDragItem.
SInt16 WinNicDrgBgn(WindowRef window, Point start);
// The handlers themselves.
OSErr WinNicDrgHdr(DragTrackingMessage message, WindowRef window, void *reference, DragRef drag);
OSErr WinNicRcvHdr(WindowRef window, void *reference, DragRef drag);
