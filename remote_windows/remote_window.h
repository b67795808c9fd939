// The remote-mailbox window: one per remote listing, showing the rows the
// listing read with TOP.  The user marks rows to receive or to delete on the
// server (buttons, R and D, clicks in the two mark columns of a selected
// row); OK (Return, Enter) tells the waiting listing to go on with the
// marks, Cancel (Escape) closes the window and the listing ends quietly.
#pragma once

#include "shell/mailbox_window_records.h"
#include "transfer/remote_window.h"

// Control numbers (each control's reference is its number).
enum : SInt16 {
    kRmtCtlGot = 1,  // header buttons 1-8: received, receive, delete, size, date, from, subject, body
    kRmtCtlRcv = 2,
    kRmtCtlDel = 3,
    kRmtCtlSiz = 4,
    kRmtCtlDte = 5,
    kRmtCtlFrm = 6,
    kRmtCtlSbj = 7,
    kRmtCtlBdy = 8,
    kRmtCtlDir = 9,      // sort direction
    kRmtCtlBar = 10,     // toolbar background
    kRmtCtlRcvBox = 11,  // group of the receive buttons
    kRmtCtlRcvOn = 12,
    kRmtCtlRcvOff = 13,
    kRmtCtlDelBox = 14,  // group of the delete buttons
    kRmtCtlDelOn = 15,
    kRmtCtlDelOff = 16,
    kRmtCtlOk = 17,
    kRmtCtlCan = 18,
};

// Icons: the status marks, the two mark columns, the flagged mailer, the
// marking buttons and the sort direction.
enum : SInt16 {
    kRmtIcnGot = 170,  // received before
    kRmtIcnFil = 171,  // kept by a filter
    kRmtIcnChs = 172,  // chosen in an earlier listing
    kRmtIcnRcv = 173,
    kRmtIcnDel = 174,
    kRmtIcnPet = 175,
    kRmtIcnBtnRcv = 206,
    kRmtIcnBtnDel = 207,
    kRmtIcnAsc = 228,
    kRmtIcnDsc = 229,
};

constexpr SInt16 kRmtStrLst = 143;  // title start and control titles
constexpr SInt16 kRmtBarHgt = 54;   // the toolbar band at the bottom

// The window's record: the shell's view of it, then the answer of the
// listing that opened it.
struct WinRmtWin {
    WinRmtRfc rmt;
    WinRmtAns *answer;
};

// The record of a remote-mailbox window; NULL for any other window.
WinRmtWin *WinRmtGet(WindowRef window);

// Opens a window on the rows of one listing, or brings forward the window
// already showing those rows.  NULL (the failure shown) when it cannot be
// made.
WindowRef WinRmtOpn(PavLst *rows, const char *suffix, WinRmtAns *answer);
WindowRef WinRmtNew(PavLst *rows, const char *suffix, WinRmtAns *answer);
// Closes without accepting (the close slot; Cancel; the listing on quit).
void WinRmtCls(WindowRef window);
// A toolbar command by control number: 12, 13, 15, 16 mark the selected
// rows, 17 accepts and closes, 18 closes.
void WinRmtTol(WindowRef window, SInt16 number);
// The rows of a remote-mailbox window (NULL for another window).
PavLst *WinRmtRows(WindowRef window);

// Handler slots.
void WinRmtUpd(WindowRef window);
Boolean WinRmtCon(WindowRef window, ControlRef control, SInt16 part, Point where, EventModifiers modifiers);
void WinRmtAct(WindowRef window, Boolean active);
void WinRmtKey(WindowRef window, SInt16 character, SInt16 modifiers);
void WinRmtCsr(WindowRef window);
Boolean WinRmtMnuSel(WindowRef window, UInt32 command, std::uintptr_t reference);
void WinRmtTolAdj(WindowRef window);

// Fills the listing's hook record (transfer/remote_window.h).
void WinRmtHokIns();
