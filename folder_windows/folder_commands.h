// Everything a folder window does when the user picks a menu item or presses
// a toolbar button.  The menu and the toolbar reach the same routines here, so
// a command behaves alike whichever way it came: opening rows, toggling the
// bars of the View menu, emptying JustRcvd, the path pop-up.
#pragma once

#include <cstdint>

#include "shell/mailbox_window_records.h"

// The menu-command slot: true when the folder window handled the command.
// Commands whose actions the program does not have yet answer false.
Boolean WinFolMnuSel(WindowRef window, UInt32 command, std::uintptr_t reference);
// Opens the selected rows (the open-row slot too): asks first above 4 rows;
// Command-period stops it.
void WinFolMnuSelOpn(WindowRef window);
// View: 'quit'+95 toolbar, 'quit'+61 quick-filter bar, 'quit'+96 column
// header shown or hidden, the window growing or shrinking by the bar.
void WinFolMnuSelViw(WindowRef window, UInt32 command);
// The toolbar's buttons 9 to 18; answers 0.
[[nodiscard]] SInt16 WinFolTol(WindowRef window, SInt16 id, ControlRef control);
// Opens one compose window per selected message; `kind` is the compose kind
// of CmdCmp (1..4 answer, answer all, pass on, resend; 5 uses the template
// `reference` names).
void WinFolTolCmdCmp(WindowRef window, SInt16 kind, std::uintptr_t reference);
// JustRcvd's reset: the selected rows, or all, leave the list (the
// summaries stay in their mailboxes).
// Sends the selected drafts that are not sent yet (the Draft window's send
// button and command).
void WinFolTolCmdSnd(WindowRef window);
void WinFolTol_reset(WindowRef window);
// The path pop-up of the window's mailbox.
void WinFolPthSel(WindowRef window);
