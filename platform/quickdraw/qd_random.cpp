// QuickDraw's Random: a multiplicative congruential generator.
#include "platform/quickdraw/qd_random.h"

namespace {
SInt32 g_seed = 1;
}

SInt16 Random()
{
    // seed * 16807 mod (2^31 - 1), kept in range by 64-bit arithmetic.
    UInt32 s = UInt32(g_seed) & 0x7FFFFFFFu;
    if (s == 0)
        s = 1;
    s = UInt32((UInt64(s) * 16807u) % 0x7FFFFFFFu);
    g_seed = SInt32(s);
    SInt16 r = SInt16(UInt16(s & 0xFFFF));
    return r == -32768 ? 0 : r;
}

SInt32 GetQDGlobalsRandomSeed() { return g_seed; }

void SetQDGlobalsRandomSeed(SInt32 seed) { g_seed = seed; }
