// Routing events to the program's modeless dialogs: the Dialog Manager first,
// then the item hit or the key to the module of the dialog's kind.
#pragma once

#include "platform/dialogs/dialogs.h"

// Routes an event that belongs to a dialog; true when handled.  Command-C,
// -V and -X go to the dialog, other Command keys are left to the menus; a
// plain key goes to the dialog's key handler first.
Boolean EvtDlg(const EventRecord *event);
// Lets the Dialog Manager handle the event; an item hit goes to the hit
// handler of the dialog's kind (information dialogs, accounts, preferences,
// mailbox properties).
void EvtDlgDoo(const EventRecord *event);
// Offers a key-down to the key handler of the front dialog's kind; true when
// it used the key.
Boolean EvtDlgRet(const EventRecord *event);
