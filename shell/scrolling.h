// Scrolling a rectangle of the current port, and the live scroll-bar
// tracking message.
#pragma once

#include "platform/controls/controls.h"

// Scrolls `rect` of the current port by dv pixels (dh for SclExcHri); 0 does
// nothing.  The area uncovered is not invalidated: the caller draws it.
void SclExc(const Rect *rect, SInt16 dv);
void SclExcHri(const Rect *rect, SInt16 dh);
// Sends the message to the control's definition; answers 0.
SInt32 SclLivSem(ControlRef control, SInt16 message, void *parameter);
