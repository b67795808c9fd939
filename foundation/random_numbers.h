// Bounded random numbers from QuickDraw's generator.
#pragma once

#include "platform/toolbox_types.h"

// Seeds QuickDraw's generator with the local date and time in seconds since
// 1904.  Called once at start-up.
void PavRdmInt();

// A random value from min to max - 1 (min when max equals min): the next
// QuickDraw Random() scaled into the range by PavRdmScl.
UInt16 PavRdm(UInt16 min, UInt16 max);
