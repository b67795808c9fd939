// Carrying out a menu choice.  Every item carries a command number and a
// reference value; the commands that concern the whole program are carried
// out here, Cut, Copy and Paste also reach a modeless dialog in front as
// Command-X, -C and -V, and every other command goes to the front window's
// menu-command slot.
#pragma once

#include "shell/menu_items.h"

// A menu result of MenuSelect or MenuEvent (menu id << 16 | item; 0 for
// none).  With 0, the item under the mouse when the menu closed counts, but
// only a mailbox item of the Mailbox or transfer menu (so that a mailbox with
// a submenu can itself be chosen).  True when the command was taken; the
// menu title is unhilited in every case.
Boolean MnuSel(SInt32 menuResult);
// Carries out or forwards a command with its reference value; true when it
// was carried out or a window took it.  A command the front window took
// brings the menus up to date at once.
Boolean MnuSelCmd(MnuCmdId command, URefCon reference);

// The command number and reference value of an item of `menu` (looked up by
// `menuID` when NULL); 0 when there is no such menu.
MnuCmdId MnuGetCmd(MenuRef menu, SInt16 menuID, SInt16 item);
URefCon MnuGetRef(MenuRef menu, SInt16 menuID, SInt16 item);
// The first item whose reference value is `value` (never for 0); 1 when none
// is or the menu does not exist.
SInt16 MnuGetIdx(MenuRef menu, SInt16 menuID, URefCon value);
