// A folder window's menu commands and toolbar buttons: which action each
// starts and with what, opening the selected rows, the View commands that
// show and hide the three bars, the JustRcvd reset and the path pop-up.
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
SInt16 WinFolTol(WindowRef window, SInt16 id, ControlRef control);
// A compose window for each selected message (kind 1 reply, 2 reply to all,
// 3 forward, 4 send again, 5 from the template `reference`).
void WinFolTolCmdCmp(WindowRef window, SInt16 kind, std::uintptr_t reference);
// JustRcvd's reset: the selected rows, or all, leave the list (the
// summaries stay in their mailboxes).
// Sends the selected drafts that are not sent yet (the Draft window's send
// button and command).
void WinFolTolCmdSnd(WindowRef window);
void WinFolTol_reset(WindowRef window);
// The path pop-up of the window's mailbox.
void WinFolPthSel(WindowRef window);
