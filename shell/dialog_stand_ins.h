// The accounts, preferences and mailbox-properties dialogs as the menus and
// the dialog routing reach them.  The accounts and preferences dialogs live
// above the shell (settings_dialogs/) and are reached through the hook
// records below; without them (a process that does not link them) a plain
// modeless dialog (kinds 0x4208 and 0x4214) says so and closes with OK,
// Return, Enter or Escape; the window globals keep them while they are open.
#pragma once

#include "platform/dialogs/dialogs.h"
#include "store/mailboxes.h"

// The accounts dialog's own calls, filled at start-up (DlgAcoHokIns of
// settings_dialogs/accounts_dialog.h): making the dialog (only called when
// none is open), its item hits and its keys.  NULL: the stand-in.
struct DlgAcoHok {
    void (*opn)();
    void (*hit)(DialogRef dialog, DialogItemIndex item);
    Boolean (*key)(DialogRef dialog, const EventRecord *event);
};
extern DlgAcoHok global_aco_hok;

// The preferences dialog's own calls, filled at start-up (DlgPrrHokIns of
// settings_dialogs/preferences_dialog.h), with the same contracts.  NULL: the
// stand-in.
struct DlgPrrHok {
    void (*opn)();
    void (*hit)(DialogRef dialog, DialogItemIndex item);
    Boolean (*key)(DialogRef dialog, const EventRecord *event);
};
extern DlgPrrHok global_prr_hok;

// The mailbox properties dialog's own calls, filled at start-up
// (DlgMbpHokIns of settings_dialogs/mailbox_properties.h): opening the
// dialog of a mailbox (or bringing that mailbox's one to the front), its
// item hits and its keys.  Without them the command does nothing, and a
// dialog of that kind is closed by OK, Return, Enter or Escape.
struct DlgMbpHok {
    void (*opn)(Mbx *mailbox);
    void (*hit)(DialogRef dialog, DialogItemIndex item);
    Boolean (*key)(DialogRef dialog, const EventRecord *event);
};
extern DlgMbpHok global_mbp_hok;
// The folder, mailbox and read windows' mailbox properties command.
void DlgMbpOpn(Mbx *mailbox);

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
