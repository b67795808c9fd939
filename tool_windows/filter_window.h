// The filter window: the store's filter rules in priority order as eighteen
// rows beside the editor of the selected rule (tool_windows/filter_editor.h),
// in the tool list frame (tool_windows/tool_list_frame.h).  Rules are edited
// in place; "Fil" is written when the window closes.  The shell reaches it
// through shell/tool_window_hooks.h (WinFilOpn and the others of
// shell/window_stand_ins.h).
#pragma once

#include "shell/tool_window_records.h"
#include "shell/window_base.h"
#include "store/filters.h"

// The window's record, NULL for another window.
WinFilRfc *WinFilGet(WindowRef window);
// The selected rule, NULL for none.
Fil *WinFilSelRul(const WinFilRfc *rfc);
// Makes the window, hidden; failures are shown.  NULL when none results.
WindowRef WinFilNew();

// The selection: the rule at `position` (-1 none) becomes the selected one;
// with `refresh` the controls and the editor's fields follow it.
void WinFilLstSel(WindowRef window, SInt32 position, Boolean refresh);
// The enable state of the strip and the editor.
void WinFilCtlHil(WindowRef window, Boolean active);
// Redraws everything, or the rows only.
void WinFilUpd(WindowRef window);
void WinFilUpdRow(WindowRef window);

// A new rule appended and selected (the window opened first when none is
// given); a copy of the selected rule; the selected rule deleted.
void WinFilLstNew(WindowRef window);
void WinFilLstDup(WindowRef window);
void WinFilLstDel(WindowRef window);

// Frees what the window owns beside its record (the scroll range), as
// closing does; for a close that saves nothing.
void WinFilRls(WindowRef window);

// Fills the shell's hook record (shell/tool_window_hooks.h).
void WinFilHokIns();
