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
    return GetScriptManagerVariable(smSysScript) == smJapanese ? smJapanese : smRoman;
}

void FleWegSptSet(WegEmt *e, SInt16 script)
{
    if (e)
        e->options.reserved[0] = script == smJapanese ? kWegSptSjs : kWegSptMac;
}
