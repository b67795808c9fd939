// Building blocks of the program's menus: loading menus by id, filling a
// submenu's item texts from its string list, appending items that carry a
// command number and a reference value, deleting items (with their icons and
// submenus), item icons, enabling by mask.  Every call does nothing when it
// is given no menu.
#pragma once

#include <cstdint>

#include "platform/menus/menus.h"

// A menu item's command number: small numbers, four-character codes and the
// 'quit' + n series (shell/menu_commands.h).
using MnuCmdId = UInt32;

// Loads 'MENU' `id` (the one already in the menu list when there is one) and
// keeps it in memory; NULL when it is missing.
MenuRef MnuGetMnu(SInt16 id);
// Loads menu `id`, gives item k the text of string k of list 900 + id (in the
// user's language; separator lines stay lines) and puts it among the
// submenus.  NULL when the menu is missing.
MenuRef MnuSubGen(SInt16 id);
// Appends one item whose text is taken as it stands (no character of it acts
// as a menu metacharacter): the counted text when given, else the
// zero-terminated one (cut at 255 bytes, never inside a two-byte character);
// with neither, a separator line.  A text beginning with '-' gets a blank in
// front so that it is not drawn as a line.  Then the item at `index` (the
// index the new item gets) takes the command, the reference value and the
// mark.
void MnuAddItm(MenuRef menu, SInt16 index, const char *text, ConstStr255Param counted, MnuCmdId command,
               URefCon reference, CharParameter mark);
void MnuAddItmSep(MenuRef menu);
// Deletes the items from `from` to the end, last first, releasing their icons.
void MnuDelItm(MenuRef menu, SInt16 from);
// Called with every non-zero reference value of the items MnuDelItmHer deletes.
using MnuRelPrc = void (*)(URefCon reference);
// Deletes the items from `from` to the end; an item's submenu is emptied the
// same way, taken out of the menu list and disposed first.  With `dispose`
// the menu itself goes too.  `menuID` is the menu's id, used to find it when
// `menu` is NULL.
void MnuDelItmHer(MenuRef menu, SInt16 menuID, SInt16 from, Boolean dispose, MnuRelPrc release);
// Releases an item's icon handle (an icon suite it owns).
void MnuDelIcn(MenuRef menu, SInt16 item);
// Gives an item the icon family of `iconID` (releasing the one it had); no icon
// for 0 or when there is none of that id.  Answers the suite (owned by the item).
IconSuiteRef MnuSetIcn(MenuRef menu, SInt16 item, SInt16 iconID);
// Sets an item's text to string `whenSet` or `whenClear` of string list
// `listID` (in the user's language), by `flag`.
void MnuAdjItm(MenuRef menu, SInt16 item, Boolean flag, SInt16 listID, SInt16 whenSet, SInt16 whenClear);
// Enables item i when bit i of the mask is set (bit 0 the least significant
// and unused), for items 1 to 31 or as many as the menu has.
void MnuSetFlg(MenuRef menu, UInt32 mask);
void MnuItmEna(MenuRef menu, SInt16 item);
void MnuItmDis(MenuRef menu, SInt16 item);
void MnuGetTtl(MenuRef menu, Str255 title);
// The menu's items in a size of the same font.
void MnuSetSiz(MenuRef menu, UInt16 size);
