/*
 * Reaches a compose window's record and services from below: the window kind is checked before its
 * reference constant is cast to a record, and calls through an empty slot do nothing.
 */
#include "views/compose_services.h"

WinWrtHok global_wrt_hok;

WinWrtRfc *WinWrtGet(WindowRef window)
{
    return WinGetKnd(window) == kWinKndCmp ? static_cast<WinWrtRfc *>(GetWRefCon(window)) : nullptr;
}

WindowRef WinWrtWinOfWe(WEReference we)
{
    SRefCon owner = nullptr;
    if (!we || WEGetInfo(weRefCon, &owner, we) != noErr || !owner)
        return nullptr;
    // The owner is only assumed to be a window here; WinWrtGet then checks its kind.
    auto window = static_cast<WindowRef>(owner);
    return WinWrtGet(window) ? window : nullptr;
}

void WinWrtHokKeyPst(WindowRef window, SInt32 heightBefore, UInt8 fitEnd)
{
    if (global_wrt_hok.keyPst)
        global_wrt_hok.keyPst(window, heightBefore, fitEnd);
}

void WinWrtHokWegUpd(WindowRef window, RgnHandle region)
{
    if (global_wrt_hok.wegUpd)
        global_wrt_hok.wegUpd(window, region);
}
