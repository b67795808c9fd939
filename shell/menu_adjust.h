// Keeping the menus in step with the front window.
//
// So far this covers what the menus list, not what they enable: MnuAdj
// rebuilds the Mailbox and Window menus and the label check mark and places
// the New shortcut; enabling and retitling items by the front window and the
// running jobs come with the menu-enabling code.
#pragma once

// Rebuilds the mailbox menus, the label check mark and the Window menu,
// places the New shortcut and clears the menus-need-adjusting flag.
void MnuAdj();
// Puts the New shortcut (key index 3) on the New submenu's item for the front
// window (signature, filter or nickname window; a new mailbox otherwise) and
// key index 1 (no shortcut by default) on the other three.
void MnuAdjFleNew();
