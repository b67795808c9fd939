// The menus that list the mailboxes: the Mailbox menu (from item 3), the
// transfer menu (3), the filter window's mailbox popup (10), and the path
// popup of a mailbox window's title.
//
// A mailbox with mailboxes inside gets a submenu on each side, numbered from
// that side's range of menu ids (global_mnu).  Once a range is used up, the
// mailboxes further down keep their item but get no submenu, so that no id
// of another range (or of a fixed menu) is ever taken.
#pragma once

#include "platform/windows/windows.h"
#include "store/mailboxes.h"

// Rebuilds the filter popup, and the Mailbox and transfer menus (both must
// exist) with their submenus: every mailbox opens its folder window from the
// Mailbox menu (the system mailboxes with their shortcuts, virtual ones in
// italic); user mailboxes and the Inbox are transfer destinations.  Icons mark
// excluded mailboxes and those holding unread mail.
void MnuRstMbx();
// The title-bar path of a folder window's mailbox: the mailbox and its
// parents; choosing one opens its folder window.  Nothing for a virtual
// mailbox or none.
void MnuPth(WindowRef window, const Mbx *mbx);
