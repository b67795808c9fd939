// The four pages of the accounts dialog: 1 the identity and the POP and SMTP
// servers with their log-ins, 2 the account's colour and Reply-To, 3 the
// receiving options, 4 POP before SMTP.  Each control shows one text or one
// flag bit of the selected copy.  Page 1's check boxes write their bit
// straight away; everything else goes back into the copy only when the
// user moves away from it (another page, another row) or confirms.  Nothing is filled, kept or
// changed while no copy is selected.
#pragma once

#include "platform/dialogs/dialogs.h"
#include "settings_dialogs/tabbed_dialog.h"

// Pages, their item lists and items.
extern const SetTabDef kDlgAcoTabDef;

// Shows a page (1 to 4): the focus cleared, the page's items shown and their
// key filters and routines given.
void DlgAcoTagNew(DialogRef dialog, SInt16 page);
// Fills page 1, or pages 2 to 4 together, from the selected copy.
void DlgAcoAdjTagSrv(DialogRef dialog);
void DlgAcoAdjTagOpt(DialogRef dialog);
// Keeps page 1, or pages 2 to 4 together, into the selected copy.
void DlgAcoKepTagSrv(DialogRef dialog);
void DlgAcoKepTagOpt(DialogRef dialog);
// Item hits on page 1 and on pages 2 to 4.
void DlgAcoEvtMseSrv(DialogRef dialog, SInt16 item);
void DlgAcoEvtMseOpt(DialogRef dialog, SInt16 item);
// Redraws the colour swatch when page 2 is shown.
void DlgAcoPrcDrw(DialogRef dialog);
