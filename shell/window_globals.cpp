#include "shell/window_globals.h"

#include "platform/resources/resources.h"

namespace {
WinBasGbl win_bas_gbl;
}

WinBasGbl &WinBasGblGet()
{
    return win_bas_gbl;
}

void WinBasGblRst()
{
    win_bas_gbl = WinBasGbl{};
}

void WinBasStrGet(Str255 out, SInt16 listId, SInt16 index)
{
    out[0] = 0;
    if (win_bas_gbl.languageBase != 0)
        GetIndString(out, SInt16(listId + win_bas_gbl.languageBase), index);
    if (out[0] == 0)
        GetIndString(out, listId, index);
}

bool WinBasQutIss()
{
    return win_bas_gbl.quitPending;
}

void WinBasQutSetFtl()
{
    win_bas_gbl.quitPending = true;
    win_bas_gbl.quitFatal = true;
}

WinBasMtr &WinBasMtrGet()
{
    static WinBasMtr mtr;
    return mtr;
}
