// The menus that list the accounts, nicknames, quote marks and signatures.
// Each rebuild empties its menus and fills them again from the store's lists;
// every item carries its command number and a reference value from which the
// command finds its object again (shell/menu_commands.h).
#pragma once

#include "platform/toolbox_types.h"

// The receive (255), remote-listing (254), sending-account (252) and From
// (253) menus; nothing unless all four exist.  When no account is the
// default sending account, the first one that can send becomes it.  Every
// account gets its receivable and From marks and its sending-menu item.
void MnuRstAco();
// The check mark of the sending-account menu on the default account's item.
void MnuAdjAcoSmt();
// The nickname menu (250): the nicknames shown in the menu, each remembering
// its item (-1 for the others).
void MnuRstNic();
// The quote-mark menu (9) from item 4: the comma-separated quote marks of the
// account settings (the first 255 bytes, never half a character; empty
// pieces are skipped), the chosen one checked.
void MnuRstQuo();
// The signature menu (251): one item per signature, each remembering its
// item, then a line and the "no signature" item.
void MnuRstSig();

// The layout of a signature record of the store's signature list, as far as
// the menu reads and writes it: the name first, the menu item last.
struct MnuSigRec {
    unsigned char name[64];  // length-prefixed
    UInt8 rsv1[8];
    void *text;
    UInt8 rsv2[8];
    UInt8 selected;
    UInt8 rsv3;
    UInt16 menuItem;
};
