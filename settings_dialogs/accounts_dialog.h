// The accounts dialog (kind 0x4208, at most one open): a list of copies of
// the accounts with their name, New, Duplicate, Delete and the include box,
// and four pages of settings for the selected copy.  Nothing live changes
// while it is open: the dialog works on duplicates, which replace the live
// list when the user confirms (and "Aco" is written then); cancelling just
// frees them.  The shell reaches it through its accounts hook
// (DlgAcoOpn, DlgAcoEvtHit and DlgAcoEvtKey of shell/dialog_stand_ins.h).
#pragma once

#include "foundation/lists.h"
#include "platform/dialogs/dialogs.h"
#include "shell/window_base.h"
#include "store/accounts.h"

// Items of the dialog itself.
enum : SInt16 {
    kDlgAcoOk = 1,
    kDlgAcoCnl = 2,
    kDlgAcoTab = 4,
    kDlgAcoLst = 5,
    kDlgAcoScl = 6,
    kDlgAcoNam = 7,
    kDlgAcoNew = 8,
    kDlgAcoDel = 9,
    kDlgAcoDup = 10,
    kDlgAcoAll = 11,
};

struct DlgAcoRfc {
    WinRfc rfc;
    PavLst *copies;   // the copies being edited, in list order; NULL once OK handed them over
    SInt32 selRow;    // row of the selected copy
    PavLstEmt *selEmt;  // its element; NULL while nothing is selected
    char savedName[256];  // the selected copy's name when it was selected
};

// Opens the dialog: brings the open one to the front, or makes it.  A
// failure is shown (kErrMemory or kErrDragInstall, or the copying's code, with the
// parameter "\tDlgAcoNew") and leaves nothing behind.
void DlgAcoNew();
// Item hits and keys without Command, as the shell hands them over.
void DlgAcoHit(DialogRef dialog, DialogItemIndex item);
Boolean DlgAcoKey(DialogRef dialog, const EventRecord *event);
// Fills the shell's accounts hook with the three calls above.
void DlgAcoHokIns();

// The open dialog and its record (NULL when none is open).
DialogRef DlgAcoGet();
DlgAcoRfc *DlgAcoRfcGet(DialogRef dialog);
// The selected copy, NULL when none.
Aco *DlgAcoSelAco(DialogRef dialog);

// Selects a row: keeps the fields into the copy selected so far, marks the
// row's copy selected (a row past the end selects nothing) and fills the
// controls from it.
void DlgAcoLstSel(DialogRef dialog, SInt32 row);
// Keeps the name field and the page shown into the selected copy.
void DlgAcoKep(DialogRef dialog);

// The accounts an OK replaced while a mail job ran: they stay aside,
// unchanged, until no job runs any more; this frees them then (and does
// nothing while a job runs).  Called at every opening and OK.
void DlgAcoOldFre();
