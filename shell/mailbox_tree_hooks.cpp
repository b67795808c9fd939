/*
 * Forwards mailbox-tree changes through a record of function pointers, testing each slot first.
 */
#include "shell/mailbox_tree_hooks.h"

WinMbxTreHok global_mbx_tre_hok{};

void WinMbxTreHokChg()
{
    if (global_mbx_tre_hok.treChg)
        global_mbx_tre_hok.treChg();
}

void WinMbxTreHokDel(SInt32 row)
{
    if (global_mbx_tre_hok.rowDel)
        global_mbx_tre_hok.rowDel(row);
}
