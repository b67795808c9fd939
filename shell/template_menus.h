// The template menus: the user's templates to edit (menu 12, from item 3), to
// reply with or start from (248), the flat popup of the mailbox-properties
// dialog (247), and the four standard templates (13).  Folders inside the
// templates folder become submenus of menus 12 and 248.
#pragma once

#include "platform/files/files.h"

constexpr int kTepTblMax = 64;

// The file of every listed template; each template item's reference value
// points at its entry, which stays valid until the next rebuild.
struct TepTbl {
    FSSpec spec[kTepTblMax];
    UInt16 count;
};
extern TepTbl global_tep_tbl;

// Rebuilds the template menus from the "Templates" folder of the spool: sets
// the standard templates' files and menu 13's reference values, then (when
// menus 12 and 248 exist) lists folders as submenus and composed documents
// (type 'Wegs') as items, at most 64 templates; a template with Finder flag
// 0x0080 (forward) shows icon 203, one with 0x0400 (reply) icon 202.
// Submenus take their ids from the templates' range of global_mnu; once it is
// used up, further folders are listed without their contents.
void MnuRstTep();
