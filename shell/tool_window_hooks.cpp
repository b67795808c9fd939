/*
 * Holds the hook records, whose slots are null until filled, and forwards calls that do nothing
 * while their slot is null.
 */
#include "shell/tool_window_hooks.h"

WinNicHok global_nic_hok;
WinSigHok global_sig_hok;
WinFilHok global_fil_hok;

void WinNicHokRst()
{
    if (global_nic_hok.rst)
        global_nic_hok.rst();
}

WinFndHok global_fnd_hok;

void WinFndHokExeFre()
{
    if (global_fnd_hok.exeFre)
        global_fnd_hok.exeFre();
}

void WinSigHokTedEnt()
{
    if (!global_sig_hok.tedEnt)
        return;
    if (WindowRef w = WinFnd(kWinKndSig))
        global_sig_hok.tedEnt(w);
}
