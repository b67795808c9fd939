// The remote-mailbox window as the remote listing reaches it.  The window's
// library stands above the jobs, so the listing calls it through this hook
// record, which that library fills at start-up (WinRmtHokIns; the program
// does it through WinHokIns in program/window_hooks.h, and so do the tests
// that reach the window).
//
// Each listing keeps its own answer and passes it to the window it opens, so
// two listings open at once never act on each other's choices.  The choices
// themselves are left in the rows' server entries by the window.
#pragma once

#include "foundation/lists.h"
#include "platform/windows/windows.h"

// The answer of one window, kept by the listing that waits for it.
struct WinRmtAns {
    UInt8 open;      // the window is open
    UInt8 accepted;  // closed with OK
};

struct RmtWinHok {
    // Opens (or brings forward) the window on `rows` (a PavLst of RmtSmr,
    // which stays the caller's), its title ending with `suffix`;
    // answer->open is set while it is open.  NULL when it cannot be made.
    WindowRef (*opn)(PavLst *rows, const char *suffix, WinRmtAns *answer);
    // Closes the window without accepting.
    void (*cls)(WindowRef window);
};
extern RmtWinHok global_rmt_win_hok;

// The calls through the record.  With no window in the process the answer
// says closed and not accepted, and NULL is answered.
WindowRef WinRmtHokOpn(PavLst *rows, const char *suffix, WinRmtAns *answer);
void WinRmtHokCls(WindowRef window);
