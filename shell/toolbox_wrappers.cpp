/*
 * Puts null checks and some fixed error codes between the program and the Toolbox calls for
 * strings, threads, the scrap, date text and Open Transport. The scrap calls obtain the current
 * scrap anew each time, so no scrap reference is kept from one call to the next.
 */
#include "shell/toolbox_wrappers.h"

#include "foundation/memory_utils.h"
#include "platform/memory/memory.h"
#include "platform/network/network.h"
#include "platform/resources/resources.h"
#include "platform/scrap/scrap.h"
#include "shell/global_records.h"
#include "shell/progress_window.h"

namespace {

constexpr SInt32 kScpErr = -102;

}  // namespace

void StrGetIdx(Str255 out, SInt16 listId, SInt16 index)
{
    if (!out)
        return;
    // Added in 32 bits, because list id plus language base can leave the 16-bit range of resource
    // ids: 32000 + 1000 = 33000 gives an empty string instead of wrapping round to some other
    // list. Until the general record exists the base counts as 0.
    SInt32 id = SInt32(listId) + (global_gen ? global_gen->lng_base : 0);
    if (id < -32768 || id > 32767) {
        out[0] = 0;
        return;
    }
    GetIndString(out, SInt16(id), index);
}

SInt16 ThrNew(ThreadEntryProcPtr entry, void *parameter, ThreadID *thread)
{
    return NewThread(kCooperativeThread, NewThreadEntryUPP(entry), parameter, 0, kCreateIfNeeded, nullptr, thread);
}

SInt32 ThrGivTim(WindowRef progressWindow)
{
    (void)YieldToAnyThread();  // a yield always answers noErr
    // Tested after the yield, so a cancel set while other threads ran is seen at once.
    if (progressWindow && WinPgsCanGet(progressWindow))
        return -128;
    return 0;
}

bool ScpCanPas()
{
    ScrapRef scrap = nullptr;
    return GetCurrentScrap(&scrap) == noErr;
}

OSStatus ScpClr() { return ClearCurrentScrap(); }

SInt32 ScpGet(Handle h, OSType flavor)
{
    if (!h)
        return kScpErr;
    ScrapRef scrap = nullptr;
    Size size = 0;
    if (GetCurrentScrap(&scrap) != noErr || GetScrapFlavorSize(scrap, flavor, &size) != noErr || size < 0 ||
        PavMemSizHdl(h, size) != noErr)
        return kScpErr;
    Size got = size;
    // The data is written through *h, so the block must not move during the call. The caller's
    // lock state is put back afterwards instead of simply unlocking.
    SInt8 state = HGetState(h);
    HLock(h);
    OSStatus err = GetScrapFlavorData(scrap, flavor, &got, *h);
    HSetState(h, state);
    if (err != noErr)
        return kScpErr;
    return SInt32(got);
}

OSStatus ScpPut(Size size, OSType flavor, const void *data)
{
    if (!data)
        return noScrapErr;
    ScrapRef scrap = nullptr;
    OSStatus err = GetCurrentScrap(&scrap);
    if (err != noErr)
        return err;
    return PutScrapFlavor(scrap, flavor, kScrapFlavorMaskNone, size, data);
}

void TxtAccGetDte(UInt32 seconds, DateForm form, Str255 out)
{
    if (out)
        DateString(seconds, form, out, nullptr);
}

void TxtAccGetTim(UInt32 seconds, Boolean withSeconds, Str255 out)
{
    if (out)
        TimeString(seconds, withSeconds, out, nullptr);
}

SInt16 OtpAccInt() { return SInt16(InitOpenTransportInContext(kInitOTForApplicationMask, nullptr)); }

// Closes the same null context that OtpAccInt opened, so the two calls must be paired.
void OtpAccFin() { CloseOpenTransportInContext(nullptr); }
