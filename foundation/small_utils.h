// Small utilities: four-character codes as text, merging the overshoots of a
// rectangle, toggling Toolbox-numbered bits, and the volume of an open file.
#pragma once

#include "platform/system/system.h"
#include "platform/toolbox_types.h"

// A four-character code as readable text ('TEXT' -> "TEXT").  The answer
// lives in a static buffer: copy it before calling again.
const char *PavMscGetTypTxt(OSType code);

// How far to shift a rectangle back into a bound along one axis.  a is the
// overshoot of its right/bottom edge past the bound's (positive = outside), b
// that of its left/top edge (negative = outside).  Inside on both sides gives
// 0; when both point the same way the one that says "outside" wins (a if
// both > 0, b if both < 0); when the rectangle sticks out on both sides the
// larger overshoot wins, b if they are equal.  Subtract the answer to move.
SInt32 PavMscPin(SInt32 a, SInt32 b);

// Flips bit n.  Bits count from the most significant bit of the first byte
// (or word), as everywhere in the Toolbox; see bits.h.
template <typename Bits> void PavBitRev(Bits *bits, long n)
{
    if (BitTst(bits, n))
        BitClr(bits, n);
    else
        BitSet(bits, n);
}

// Bit n becomes `on` (any nonzero value sets it).
template <typename Bits> void PavBitTgl(Bits *bits, long n, UInt8 on)
{
    if (on)
        BitSet(bits, n);
    else
        BitClr(bits, n);
}

// Maps a Random() result into [min, max): (unsigned r * (max - min)) / 65536
// + min, kept to 16 bits.  The multiplication is done in 64 bits so that no
// range overflows; an empty range (max == min) yields min.
UInt16 PavRdmScl(SInt16 r, UInt16 min, UInt16 max);

// Whether a 16-byte key map (as GetKeys fills it) has the key with this
// virtual key code down: bit (code mod 8) of byte code / 8.  0 for a code
// outside the map (below 0 or above 127).
int PavMscKeyMapTst(const UInt8 *keyMap, SInt16 keyCode);

// The volume reference number of an open file (by PBGetFCBInfoSync, index 0,
// no name) in *volume; noErr, or the File Manager's error (paramErr for a NULL
// volume).
[[nodiscard]] OSErr PavMscGetVol(SInt16 refNum, SInt16 *volume);
