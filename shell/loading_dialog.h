// The loading dialog shown while the program reads its store at start-up:
// a turning busy indicator, a detail line (the mailbox being read) and a
// progress bar, which stays hidden.  Its ids take no language base; its
// window has a bare record of kind 0x4212.
//
// Also here: the store's table-of-contents services that need this layer
// (the answer to a damaged table and the loading dialog), installed by
// DlgTocHokInt.
#pragma once

#include "platform/dialogs/dialogs.h"

constexpr SInt16 kDlgOngDlg = 128;     // on systems from 8.5 on
constexpr SInt16 kDlgOngDlgOld = 129;  // before
// Which of the two the open dialog was made from.
extern SInt16 DlgOng_rsc_id;

// Makes and shows the dialog in front of every window, its detail line
// reading "Loading:" in the interface language; NULL when it cannot be made
// (start-up goes on without it).
DialogRef DlgOngNew();
// Sets the detail line; an empty text changes nothing on screen.
void DlgOngDet(DialogRef dialog, ConstStr255Param text);
// Sets the bar's value (0 to 32767).
void DlgOngBarSet(DialogRef dialog, SInt16 value);
// Redraws the dialog, lets the indicator turn, and takes one waiting event
// off the queue so that the system can draw while start-up is busy.  The
// event taken is dropped, but never a high-level event: a second start of
// the program, or a request to open a document, waits in the queue for the
// main loop.
void DlgOngUpd(DialogRef dialog);
// Closes the dialog; NULL is ignored.
void DlgOngCls(DialogRef dialog);

// Installs into the store's global_toc_hok: the answer to a table that
// cannot be read (always rebuild, with the note kNteTocRebuilt naming the
// mailbox and the same on stderr), and the loading dialog's detail line and
// bar with its idle time.
void DlgTocHokInt();
