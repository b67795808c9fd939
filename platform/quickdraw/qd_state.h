// State and small helpers shared by the parts of QuickDraw (not for use
// outside platform/quickdraw).
#pragma once

#include <pixman.h>

#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/qd_types.h"

// Records the result QDError answers.
void QDSetError(OSErr err);

// A pixman box as a Rect, each side clamped to the 16-bit range.
Rect QDRectFromBox(const pixman_box32_t &b);
pixman_box32_t QDBoxFromRect(const Rect &r);

// The port that owns a pixel map (registered by OpenCPort), or NULL.
CGrafPtr QDPortOfPixMap(const PixMap *pm);
void QDRegisterPort(CGrafPtr port);
void QDUnregisterPort(CGrafPtr port);

// The port drawing calls act on: the current port (never NULL).
inline CGrafPtr QDPort() { return QDGetCurrentPort(); }
