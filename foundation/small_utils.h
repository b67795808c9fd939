// Small utilities: four-character codes as text, merging the overshoots of a
// rectangle, toggling Toolbox-numbered bits, and the volume of an open file.
#pragma once

#include "platform/system/bits.h"
#include "platform/toolbox_types.h"

// The code's four bytes, high byte first, as a NUL-terminated string in one
// static buffer that the next call overwrites.
const char *PavMscGetTypTxt(OSType code);

// Merges the two overshoots of a rectangle against a bound into one move: a is
// how far the far edge (right or bottom) lies beyond the bound's far edge, b
// how far the near edge lies beyond the bound's near edge.  0 when a <= 0 and
// b >= 0; b when both are negative; a when both are positive; otherwise the
// one of greater magnitude, b on a tie.  The caller moves by minus the result.
SInt32 PavMscPin(SInt32 a, SInt32 b);

// Toggles bit n (Toolbox numbering: bit 0 is the high bit of the first byte,
// or of the word when given 16- or 32-bit words; see bits.h).
template <typename Bits> void PavBitRev(Bits *bits, long n)
{
    if (BitTst(bits, n))
        BitClr(bits, n);
    else
        BitSet(bits, n);
}

// Sets bit n when on is nonzero, else clears it.
template <typename Bits> void PavBitTgl(Bits *bits, long n, UInt8 on)
{
    if (on)
        BitSet(bits, n);
    else
        BitClr(bits, n);
}

// The scaling PavRdm applies to r, a Random() value: r taken as unsigned 16
// bits, times (max - min) as a signed 32-bit number, divided by 65536
// (truncated toward zero), plus min, modulo 65536.  The product is formed in
// 64 bits, so for any max > min the result lies from min to max - 1; for
// max == min it is min.
UInt16 PavRdmScl(SInt16 r, UInt16 min, UInt16 max);

// Whether a 16-byte key map (as GetKeys fills it) has the key with this
// virtual key code down: bit (code mod 8) of byte code / 8.  0 for a code
// outside the map (below 0 or above 127).
int PavMscKeyMapTst(const UInt8 *keyMap, SInt16 keyCode);

// The volume reference number of an open file (by PBGetFCBInfoSync, index 0,
// no name) in *volume; noErr, or the File Manager's error (paramErr for a NULL
// volume).
OSErr PavMscGetVol(SInt16 refNum, SInt16 *volume);
