// What a job that changes the mailbox tree asks of the mailbox window, which
// lives above the shell: the window's module fills the record at start-up.
// While a slot is empty the call does nothing (no mailbox window, or a test
// without one).
#pragma once

#include "platform/toolbox_types.h"

struct WinMbxTreHok {
    // The tree changed: recount the rows, lay out, adjust the scroll bar and
    // redraw every row.
    void (*treChg)();
    // A mailbox left the tree from absolute row `row`: as treChg, and the
    // selection goes to that row, or to the last row when it is gone.
    void (*rowDel)(SInt32 row);
};
extern WinMbxTreHok global_mbx_tre_hok;

void WinMbxTreHokChg();
void WinMbxTreHokDel(SInt32 row);
