/*
 * Recognises read windows and packs clickable ranges into list elements, with the kind in the top
 * two bits of the flag word and the length in the other thirty.
 */
#include "shell/read_window_record.h"

#include <cstdint>

#include "foundation/error_codes.h"

WinRedRfc *WinRedRfcGet(WindowRef window)
{
    WinRfc *rfc = window ? WinRfcGet(window) : nullptr;
    if (!rfc || rfc->bare || rfc->kind != kWinKndRed)
        return nullptr;
    // The cast holds because the common record is the first member of WinRedRfc.
    return reinterpret_cast<WinRedRfc *>(rfc);
}

SInt16 WinRedRngCat(PavLst *list, SInt32 start, UInt32 length, UInt32 kind)
{
    if (length > kWinRedRngLen)
        length = kWinRedRngLen;
    void *payload = reinterpret_cast<void *>(std::intptr_t(start));
    // Masking both parts keeps them apart: a message-id kind with length 20 is stored as
    // 0x40000014.
    return PavLstCat(list, payload, (kind & ~kWinRedRngLen) | length) == 0 ? 0 : kErrMemory;
}

SInt32 WinRedRngStt(const WinRedRng *range) { return SInt32(reinterpret_cast<std::intptr_t>(range->data)); }

UInt32 WinRedRngLen(const WinRedRng *range) { return range->flags & kWinRedRngLen; }

UInt32 WinRedRngKnd(const WinRedRng *range) { return range->flags & ~kWinRedRngLen; }

void WinRedWeeMidFre(WinRedRfc *record)
{
    if (record && record->hed_rng)
        PavLstFre(record->hed_rng, PavLstFreEmt, 1);
}

void WinRedWeeUrlFre(WinRedRfc *record)
{
    if (record && record->bdy_rng)
        PavLstFre(record->bdy_rng, PavLstFreEmt, 1);
}
