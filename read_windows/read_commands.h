// The read window's menu commands: one table row for each command (or run
// of commands) the window answers, every other command left to the shell;
// setting the message's label; and the Edit menu's commands on whichever
// text has the focus.
#pragma once

#include <cstdint>

#include "shell/read_window_record.h"

// The menu-command slot: true when the window handled the command.  The
// reference is the chosen item's (templates, transfer, labels).
Boolean WinRedMnuSel(WindowRef window, UInt32 command, std::uintptr_t reference);
// Sets the shown message's label from a label command ('quiz' to 'quiz'+8).
void WinRedMnuSelLbl(WindowRef window, UInt32 command);
// An Edit command for the text that has the focus; false when that text's
// owner does not take Edit commands here.
Boolean WinRedMnuSelEdt(WindowRef window, UInt32 command);
// Carries an Edit command out on one text; *modified (when given) is set by
// the commands that change the text.  Nothing without a text.
void WinRedMnuSelEdtEdt(WindowRef window, UInt32 command, WEReference we, UInt8 paneInPatchMode, UInt8 *modified);
