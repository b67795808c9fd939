// The Keys page of the preferences dialog: one row per command whose
// shortcut the user may change (menu title on the first row of each menu,
// the command's text, its shortcut), the Set, Clear and Reset all buttons,
// and writing the changed rows into the shortcut table at OK.  The rows are
// copies of the table's entries; nothing reaches the table before OK.
#pragma once

#include "foundation/lists.h"
#include "platform/dialogs/dialogs.h"
#include "store/key_table.h"

// Items of the page.
enum : SInt16 { kDlgPrrKeyLst = 151, kDlgPrrKeyScl = 152, kDlgPrrKeySet = 153, kDlgPrrKeyClr = 154, kDlgPrrKeyRst = 155 };

// The clash question and the rows that are no menu item ('STR#', plus the
// language base): 1 and 2 the question around the other command's text, 3
// the group's title, 4 to 9 the commands.
constexpr SInt16 kDlgPrrKeyStr = 300;

// The longest menu title or command text a row holds, in bytes.
constexpr int kDlgPrrKeyTxtMax = 63;

struct DlgPrrKey {
    GblKeyEnt ent;   // character, modifiers, glyph, flags, as in the table
    SInt16 key;      // the command's key index
    UInt8 changed;   // written back at OK
    Str63 title;     // the menu title, on the first row of a menu only
    Str63 text;      // the command's text
};

// Builds every row from the live menus and table; rows of a menu that does
// not exist are left out.  0, or kErrMemory.
[[nodiscard]] SInt16 DlgPrrLstSet(PavLst *rows);
// One row (title and text as C strings, each cut to 63 bytes between two
// characters): 0 or kErrMemory.
[[nodiscard]] SInt16 DlgPrrLstSet_core(PavLst *rows, const UInt8 *title, const UInt8 *text, SInt16 key);
// Frees the rows and the list.
void DlgPrrLstFre(PavLst *rows);

// Sets the page's list pane and scroll bar up over the dialog's rows.
[[nodiscard]] SInt16 DlgPrrLstNew(DialogRef dialog);
void DlgPrrLstDsp(DialogRef dialog);
// Selects a row (the only one marked selected); nothing is kept or adjusted.
void DlgPrrLstSel(DialogRef dialog, SInt32 row);
DlgPrrKey *DlgPrrLstSelGetKle(DialogRef dialog);
// The first row of another command with exactly this shortcut, or NULL.
DlgPrrKey *DlgPrrTagHitKey_check(PavLst *rows, SInt32 character, SInt32 modifiers, SInt32 glyph, SInt16 key);
// Set, Clear and Reset all; the list is redrawn afterwards.
void DlgPrrTagHitKey(DialogRef dialog, SInt16 item);
// Set enabled with a selected row, Clear with a selected row that has a key.
void DlgPrrHilAdj_tag8(DialogRef dialog);
// The changed rows into global_key; the menus get their new shortcuts
// (MnuIntCmd) when at least one row was written.
void DlgPrrLstKep(PavLst *rows);
