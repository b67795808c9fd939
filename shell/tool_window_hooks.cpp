#include "shell/tool_window_hooks.h"

WinNicHok global_nic_hok;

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
