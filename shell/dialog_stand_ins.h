// The accounts, preferences and mailbox-properties dialogs as the menus and
// the dialog routing reach them.  Until those dialogs are built, the accounts
// and preferences dialogs are plain modeless dialogs (kinds 0x4208 and
// 0x4214) that say so and close with OK, Return, Enter or Escape; the window
// globals keep them while they are open.
#pragma once

#include "platform/dialogs/dialogs.h"

// Opens the dialog, or brings the open one to the front.
void DlgAcoOpn();
void DlgPrrOpn();
// Item hits: OK (item 1) closes the dialog.
void DlgAcoEvtHit(DialogRef dialog, DialogItemIndex item);
void DlgPrrEvtHit(DialogRef dialog, DialogItemIndex item);
void DlgMbpEvtHit(DialogRef dialog, DialogItemIndex item);
// Keys: Return, Enter and Escape close the dialog and are used (true); any
// other key is left to the Dialog Manager (false).
Boolean DlgAcoEvtKey(DialogRef dialog, const EventRecord *event);
Boolean DlgPrrEvtKey(DialogRef dialog, const EventRecord *event);
Boolean DlgMbpEvtKey(DialogRef dialog, const EventRecord *event);
