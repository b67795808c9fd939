// The remote-mailbox window as the remote listing needs it: it shows the rows
// of one listing, takes the user's choices into the server entries, and ends
// with OK or Cancel.  Each window answers only its own listing, so two
// listings open at once never act on each other's choices.
//
// This is the window's least form: the rows are drawn as plain text lines,
// and the choices come through WinRmtChs and WinRmtEnd (what the list's
// marks and buttons will call); closing the window is a Cancel.
#pragma once

#include "foundation/lists.h"
#include "platform/windows/windows.h"

// The answer of one window, kept by the listing that waits for it.
struct WinRmtAns {
    UInt8 open;      // the window is open
    UInt8 accepted;  // closed with OK
};

// Opens a window on `rows` (a PavLst of RmtSmr, which stays the caller's)
// titled with `suffix`; answer->open is set while it is open.  NULL when it
// cannot be made (the answer then says closed, not accepted).
WindowRef WinRmtOpn(PavLst *rows, const char *suffix, WinRmtAns *answer);
// Closes the window without accepting.
void WinRmtCls(WindowRef window);

// The choices of a row (in the order of the rows given): receive, delete.
void WinRmtChs(WindowRef window, UInt32 row, Boolean receive, Boolean remove);
// OK (accept the choices) or Cancel; the window closes either way.
void WinRmtEnd(WindowRef window, Boolean ok);
// The rows of an open remote-mailbox window (NULL for another window).
PavLst *WinRmtRows(WindowRef window);
