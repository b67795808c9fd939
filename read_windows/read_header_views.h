// The read window's two header views (the formatted block and the stored
// header as it stands), each a toggle and never both at once, and showing or
// hiding its toolbar.  The last choice made in any read window is kept in
// the preferences for the windows opened later.
#pragma once

#include "shell/read_window_record.h"

enum : SInt16 { kRedViwFmt = 1, kRedViwFul = 2 };

// Toggles the formatted (1) or the full (2) header view; the other view
// goes when this one comes.  A block that fails to go in is reported.
void WinRedMnuViwHed(WindowRef window, SInt16 view);
// The header-view switch: none gives formatted, formatted gives full, full
// gives none.
void WinRedMnuViwHedCyc(WindowRef window);
// Takes whichever header block is shown out of the pane, leaving the view
// flags as they are (the patch mode edits the message without it).
void WinRedMnuViwHedDel(WindowRef window);
// Shows or hides the toolbar, the window growing or shrinking by its height.
void WinRedMnuViwTol(WindowRef window);
