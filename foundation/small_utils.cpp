// Small utilities.
#include "foundation/small_utils.h"

#include "platform/files/files.h"
#include "platform/memory/memory.h"

// Small independent helpers for rectangle shifts, type codes, random scaling, key maps and volume
// lookup. Only the type code text keeps state between calls, in a static buffer.
SInt32 PavMscPin(SInt32 a, SInt32 b)
{
    if (a <= 0 && b >= 0)
        return 0;
    if (a < 0 && b < 0)
        return b;
    if (a > 0 && b > 0)
        return a;
    // Only a > 0 with b < 0 gets here; 64 bits let the lowest SInt32 be negated. 5 and -8 give -8.
    const SInt64 magA = a < 0 ? -SInt64(a) : SInt64(a);
    const SInt64 magB = b < 0 ? -SInt64(b) : SInt64(b);
    return magA > magB ? a : b;
}

const char *PavMscGetTypTxt(OSType code)
{
    static char text[5];
    PutU32BE(text, code);
    text[4] = 0;
    return text;
}

UInt16 PavRdmScl(SInt16 r, UInt16 min, UInt16 max)
{
    const SInt64 range = SInt64(SInt32(max) - SInt32(min));
    const SInt64 t = SInt64(UInt16(r)) * range;
    // With r = -1, min 1 and max 4, 65535 * 3 / 65536 is 2, giving 3.
    return UInt16(SInt64(min) + t / 65536);
}

int PavMscKeyMapTst(const UInt8 *keyMap, SInt16 keyCode)
{
    if (!keyMap || keyCode < 0 || keyCode >= 128)
        return 0;
    return (keyMap[keyCode / 8] >> (keyCode % 8)) & 1;
}

OSErr PavMscGetVol(SInt16 refNum, SInt16 *volume)
{
    if (!volume)
        return paramErr;
    FCBPBRec pb{};
    pb.ioRefNum = refNum;
    pb.ioFCBIndx = 0;
    pb.ioNamePtr = nullptr;
    const OSErr err = PBGetFCBInfoSync(&pb);
    if (err == noErr)
        *volume = pb.ioFCBVRefNum;
    return err;
}
