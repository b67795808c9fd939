// The folder window's own handlers for drawing, activation and size changes:
// what the window does when it is uncovered, activated or resized.
#pragma once

#include "shell/mailbox_window_records.h"

// The update slot: the quick-filter bar's cells, the controls and the rows.
void WinFolUpd(WindowRef window);
// The activate slot: the controls' states follow the window.
void WinFolAct(WindowRef window, Boolean active);
// The relayout slot: list geometry, scroll bars, switch, bars and the
// quick-filter cells, then the controls shown again.
void WinFolRsz(WindowRef window);
// After a grow: the column widths and the header again, then the relayout.
void WinFolPgw(WindowRef window);
