// The shell's calls into the mailbox window, which lives above it.  The
// window's module fills the record once at start-up (program/main.cpp); each
// call below does nothing while its slot is empty (a tool or a test of the
// shell without the window).
#pragma once

#include "platform/windows/windows.h"

struct WinMbxHok {
    // Shows the mailbox window, making it when there is none.
    void (*open)();
    // The New Mailbox command, given the open window brought to the front (or
    // none).
    void (*newMailbox)(WindowRef window);
    // Ends an in-place rename in the window.
    void (*renameEnd)(WindowRef window);
    // A pending rename starts now (the pointer left the clicked name).
    void (*renameStart)(WindowRef window);
    // Forgets the rename delay and any pending rename.
    void (*renameCancel)();
    // The menus were recomputed: the selection follows the front folder
    // window.
    void (*followFront)();
};
extern WinMbxHok global_mbx_hok;

void WinMbxHokOpn();
void WinMbxHokNew();
void WinMbxHokTedCls(WindowRef window);
// Called for every mouse-moved event: goes to the mailbox window, if open.
void WinMbxHokTedEnt();
void WinMbxHokTicRst();
void WinMbxHokSelAdj();
