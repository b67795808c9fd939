// What the mailbox properties dialog reads from a mailbox when it opens and
// writes back on OK: the popups of accounts, mailboxes and templates, the
// three recipient texts, and the template aliases (made and resolved by
// store/templates.h).
#pragma once

#include "platform/dialogs/dialogs.h"
#include "platform/files/files.h"
#include "platform/menus/menus.h"
#include "store/mailboxes.h"

// Makes the dialog's own popup menus (accounts, by id, and the mailboxes a
// sent copy can go to, by id) and gives them to items 11 and 25; the
// template popups take the shared template menu.  False when memory ran out.
[[nodiscard]] bool DlgMbpMnuNew(DialogRef dialog);
// Takes the dialog's own menus back from their items and disposes of them.
void DlgMbpMnuFre(DialogRef dialog);

// The opening values: the name, the account, the texts, the sent-copy
// mailbox and the templates; the small font of the popups and texts; the
// on-demand switch only for a user mailbox while `allLazy` (every mailbox
// loaded only when needed) is off.
void DlgMbpHilInt(DialogRef dialog, const Mbx *mailbox, bool allLazy);

// The item of `menu` whose file (its reference value) is `file`: same
// volume, same folder and exactly the same name; 0 when none.
SInt16 DlgMbpTepIdx(MenuRef menu, const FSSpec &file);

// Writes the copy, the popups and the texts into the mailbox of the dialog's
// id, when it still exists, and marks the mailbox file dirty.
void DlgMbpCls_keep(DialogRef dialog);
