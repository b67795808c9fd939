// Dragging in the signature window: a row to another place in the list
// (flavor 'Csig', only from this program), or text into the pane (flavor
// 'TEXT', from anywhere), both only while a signature is selected.
#pragma once

#include "platform/drag/drag.h"
#include "shell/window_base.h"

// Installs and removes the handlers: 0, or kErrDragInstall / kErrDragRemove.
SInt16 WinSigDrgIns(WindowRef window);
SInt16 WinSigDrgRmv(WindowRef window);
// Drags the selected row from the global point; 0 or kErrDragItem.
SInt16 WinSigDrgBgn(WindowRef window, Point start);
// The handlers themselves.
OSErr WinSigDrgHdr(DragTrackingMessage message, WindowRef window, void *reference, DragRef drag);
OSErr WinSigRcvHdr(WindowRef window, void *reference, DragRef drag);
