#include "shell/tool_window_hooks.h"

WinNicHok global_nic_hok;

void WinNicHokRst()
{
    if (global_nic_hok.rst)
        global_nic_hok.rst();
}
