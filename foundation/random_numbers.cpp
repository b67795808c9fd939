// Bounded random numbers.
#include "foundation/random_numbers.h"

#include "foundation/small_utils.h"

#include "platform/quickdraw/quickdraw.h"
#include "platform/system/system.h"

void PavRdmInt()
{
    UInt32 now = 0;
    GetDateTime(&now);
    // Seconds since 1904 have exceeded the SInt32 range since 1972, so the cast yields a negative
    // seed.
    SetQDGlobalsRandomSeed(SInt32(now));
}

UInt16 PavRdm(UInt16 min, UInt16 max) { return PavRdmScl(Random(), min, max); }
