// Nicknames (the address book): the entry record and the look-up by name
// that the address parser uses to expand a bare nickname.
//
// Only the look-up is here so far, in its least form: no nicknames are loaded
// yet, so every name is unknown.  The nicknames file, the list and the rest of
// the module come with the store's nickname code.
#pragma once

#include "foundation/lists.h"
#include "platform/toolbox_types.h"

// One nickname entry.
struct Nic {
    unsigned char name[256];  // length-prefixed
    char *note;
    char *texts[4];
    PavLst *addresses;  // of AdsEnt (interned, never freed)
    UInt8 block[20];    // saved byte for byte; Toolbox bit 0: listed in the menu
    UInt8 selected;     // run time only
    SInt16 menuItem;    // run time only; -1 when not in the nickname menu
};

// Looks a nickname up by its length-prefixed name, case-blind; when several
// match, the one listed first wins.  NULL if none.
Nic *FleNicFnd(ConstStr255Param name);
