/*
 * Passes shell events to the mailbox window through one record of function pointers, testing each
 * slot before its call.
 */
#include "shell/mailbox_window_hooks.h"

#include "shell/window_base.h"

WinMbxHok global_mbx_hok{};

void WinMbxHokOpn()
{
    if (global_mbx_hok.open)
        global_mbx_hok.open();
}

void WinMbxHokNew()
{
    if (!global_mbx_hok.newMailbox)
        return;
    // The lookup waits until a handler is known to exist; with no window open, the handler still
    // runs and gets null.
    WindowRef w = WinFnd(kWinKndMbx);
    if (w)
        SelectWindow(w);
    global_mbx_hok.newMailbox(w);
}

void WinMbxHokTedCls(WindowRef window)
{
    if (global_mbx_hok.renameEnd && window)
        global_mbx_hok.renameEnd(window);
}

void WinMbxHokTedEnt()
{
    WindowRef w = WinFnd(kWinKndMbx);
    if (global_mbx_hok.renameStart && w)
        global_mbx_hok.renameStart(w);
}

void WinMbxHokTicRst()
{
    if (global_mbx_hok.renameCancel)
        global_mbx_hok.renameCancel();
}

void WinMbxHokSelAdj()
{
    if (global_mbx_hok.followFront)
        global_mbx_hok.followFront();
}
