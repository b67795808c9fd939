// 32-bit scroll values (CtlLng) and the proportional thumb.  A scroll bar of a list or a text view
// carries, as its reference value, a 12-byte block with a 32-bit value,
// minimum and maximum; the control's own value is kept as the proportional
// image of that value in the control's 16-bit range, so that the thumb sits
// where it should even for a list of more rows than 16 bits can count.
//
// Every setter keeps the value within its bounds and clips the bounds into
// the control's 16-bit range.  The control's own value is touched only when
// the thumb would really move, which avoids a flicker of redraws while a
// long list scrolls.  Only a control with a block attached may be given to the setters
// and getters; a NULL control does nothing (and reads 0).
#pragma once

#include "platform/controls/controls.h"

struct CtlLng {
    SInt32 value;
    SInt32 minimum;
    SInt32 maximum;
};
static_assert(sizeof(CtlLng) == 12);

// Attaches a new block filled from the control's 16-bit value, minimum and
// maximum.  The memory error when no block can be made (nothing attached); 0
// for a NULL control.
[[nodiscard]] OSErr CtlLngAta(ControlRef control);
// Detaches and frees the block (nothing when there is none).
void CtlLngDet(ControlRef control);

void CtlLngSetVal(ControlRef control, SInt32 value);
void CtlLngSetMin(ControlRef control, SInt32 minimum);
void CtlLngSetMax(ControlRef control, SInt32 maximum);
SInt32 CtlLngGetVal(ControlRef control);
SInt32 CtlLngGetMin(ControlRef control);
SInt32 CtlLngGetMax(ControlRef control);
// The 32-bit value following the control's 16-bit one (its inverse image).
void CtlLngSyn(ControlRef control);

// The control's 16-bit image of `value` within (minimum, maximum), as
// CtlLngSetVal computes it; for tests and for callers that draw a thumb.
SInt16 CtlLngImg(SInt32 value, SInt32 minimum, SInt32 maximum, SInt16 min16, SInt16 max16);

// The view size of a scroll bar (a proportional thumb) when the Appearance
// features allow it.
void CtlViwSiz(ControlRef control, SInt32 viewSize);
