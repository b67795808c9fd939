// Bounded random numbers from QuickDraw's generator.
#pragma once

#include "platform/toolbox_types.h"

// Seeds QuickDraw's generator with the local date and time in seconds since
// 1904.  Called once at start-up.
void PavRdmInt();

// A random value from min to max - 1 (min when max equals min): the next
// QuickDraw Random() scaled into the range by PavRdmScl.
UInt16 PavRdm(UInt16 min, UInt16 max);

// The scaling PavRdm applies to r, a Random() value: r taken as unsigned 16
// bits, times (max - min) as a signed 32-bit number, divided by 65536
// (truncated toward zero), plus min, modulo 65536.  For max > min the result
// lies from min to max - 1; for max == min it is min.
UInt16 PavRdmScl(SInt16 r, UInt16 min, UInt16 max);
