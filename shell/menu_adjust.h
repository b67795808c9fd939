// Keeping the menus in step with the front window and the running jobs.
//
// One pass computes the enable entries of `global_ena` (shell/menu_enabling.h,
// shell/edit_enabling.h) and applies them to the menus: enabled items, the
// texts that change with the front window or with Shift held, check marks,
// the View submenu and the Delete and New shortcuts.  The front window's
// toolbar and the function keys read the same entries.  A menu that is
// missing is skipped; its entries are computed all the same.
#pragma once

#include "platform/menus/menus.h"
#include "platform/windows/windows.h"

// The full adjust: stores Shift, Option and Control (entries 63 to 65), runs
// the File, Edit, View, Mail, Special and Window passes, lets the front
// window's toolbar follow, rebuilds the mailbox menus, the label mark and the
// Window menu, lets the mailbox window follow the front folder window, places
// the New shortcut and clears the menus-need-adjusting flag.
void MnuAdj();
// The short adjust after a mouse-down and for window openers: the File,
// Edit, View and Mail passes and the toolbar; no dynamic menu is rebuilt, the
// modifier entries and the flag are left as they are.
void MnuAdjTol();
// Enables the item when `flag` is not 0, else disables it.
void MnuAdjAdj(MenuRef menu, SInt16 item, UInt8 flag);
// Applies entry 3 again to the Delete item (the mailbox window changes it).
void MnuAdjFleDel();
// Puts the New shortcut (key index 3) on the New submenu's item for the front
// window (signature, filter or nickname window; a new mailbox otherwise) and
// key index 1 (no shortcut by default) on the other three.
void MnuAdjFleNew();

// The passes, each computing its entries and applying them to its menu.
void MnuAdjFle(WindowRef window, SInt16 kind, UInt32 jobs);
void MnuAdjEdt(WindowRef window, SInt16 kind, UInt32 jobs);
void MnuAdjViw(WindowRef window, SInt16 kind, UInt32 jobs);
void MnuAdjMal(WindowRef window, SInt16 kind, UInt32 jobs);
void MnuAdjSpe(WindowRef window, SInt16 kind, UInt32 jobs);
void MnuAdjWin(WindowRef window, SInt16 kind, UInt32 jobs);
