/*
 * Keeps an element's script mark and its one stretch directly in the reserved bytes of its option
 * block, with no other state. The getters take a null element as one with nothing recorded, and
 * the setters ignore it.
 */
#include "store/element_scripts.h"

#include "platform/system/script.h"

namespace {
constexpr UInt8 kWegSptSys = 0, kWegSptSjs = 1, kWegSptMac = 2;
}  // namespace

SInt16 FleWegSptGet(const WegEmt *e)
{
    const UInt8 kept = e ? e->options.reserved[0] : kWegSptSys;
    if (kept == kWegSptSjs)
        return smJapanese;
    if (kept == kWegSptMac)
        return smRoman;
    // Reached for 0, a null element or an unknown mark, so such text follows the system script of
    // the machine it is opened on.
    return GetScriptManagerVariable(smSysScript) == smJapanese ? smJapanese : smRoman;
}

void FleWegSptSet(WegEmt *e, SInt16 script)
{
    if (e)
        e->options.reserved[0] = script == smJapanese ? kWegSptSjs : kWegSptMac;
}

namespace {
constexpr size_t kWegSpnAt = 4;  // reserved bytes 4..7 the start, 8..11 the length

UInt32 SpnWrd(const WegEmt *e, size_t at)
{
    const UInt8 *b = e->options.reserved + at;
    return UInt32(b[0]) << 24 | UInt32(b[1]) << 16 | UInt32(b[2]) << 8 | UInt32(b[3]);
}

void SpnPut(WegEmt *e, size_t at, UInt32 value)
{
    UInt8 *b = e->options.reserved + at;
    for (int k = 0; k < 4; k++)
        b[k] = UInt8(value >> (24 - 8 * k));
}
}  // namespace

bool FleWegSpnGet(const WegEmt *e, UInt32 size, WegSpn *span)
{
    *span = WegSpn{};
    if (!e)
        return false;
    const UInt32 start = SpnWrd(e, kWegSpnAt), length = SpnWrd(e, kWegSpnAt + 4);
    if (length == 0 || start >= size)
        return false;
    span->start = start;
    // Compared by subtraction, since start + length could wrap; start < size holds here. Size 10,
    // start 7, length 5 gives 3.
    span->length = length < size - start ? length : size - start;
    return true;
}

void FleWegSpnSet(WegEmt *e, WegSpn span)
{
    if (!e)
        return;
    SpnPut(e, kWegSpnAt, span.length ? span.start : 0);
    SpnPut(e, kWegSpnAt + 4, span.length);
}

SInt16 FleWegSpnSpt(const WegEmt *e) { return FleWegSptGet(e) == smJapanese ? smRoman : smJapanese; }
