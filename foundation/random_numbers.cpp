// Bounded random numbers.
#include "foundation/random_numbers.h"

#include "platform/quickdraw/qd_random.h"
#include "platform/system/date_time.h"

void PavRdmInt()
{
    UInt32 now = 0;
    GetDateTime(&now);
    SetQDGlobalsRandomSeed(SInt32(now));
}

UInt16 PavRdmScl(SInt16 r, UInt16 min, UInt16 max)
{
    const SInt64 range = SInt64(SInt32(max) - SInt32(min));
    const SInt64 t = SInt64(UInt16(r)) * range;
    return UInt16(SInt64(min) + t / 65536);
}

UInt16 PavRdm(UInt16 min, UInt16 max) { return PavRdmScl(Random(), min, max); }
