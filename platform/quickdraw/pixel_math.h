// Arithmetic on 0x00RRGGBB pixels shared by the transfer modes and the paint
// engine (not for use outside platform/quickdraw).
#pragma once

#include "platform/toolbox_types.h"

// One 8-bit component of a pixel: shift 16 red, 8 green, 0 blue.
inline int QDChannel(UInt32 p, int shift) { return int((p >> shift) & 0xFF); }

// (a * b) / 255 rounded, without a division; exact for components.
inline int QDMul255(int a, int b)
{
    int t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}
