// The nickname window (the address book): every nickname of the store's list
// as a row of an icon and its name beside three panes that edit the selected
// one (tool_windows/nickname_panes.h), in the tool list frame
// (tool_windows/tool_list_frame.h).  It edits the live list: no copies, no
// Cancel; the list is written by SafSav when the window closes.
#pragma once

#include "platform/drag/drag.h"
#include "shell/tool_window_records.h"
#include "shell/window_base.h"

// The window's record, NULL for another window.
WinNicRfc *WinNicGet(WindowRef window);

// The open window, brought to the front when asked; NULL when none.
WindowRef WinNicFnd(Boolean front);
// Opens the window (or brings the open one to the front).
void WinNicOpn();
// Makes the window, hidden; failures are shown.  NULL when none results.
WindowRef WinNicNew();
// After the import appended nicknames: the open window counts its rows again,
// lays itself out and redraws.
void WinNicRst();
// A new nickname named `name` (NULL: "Nickname"), made unique, appended and
// selected; with `address` the address pane gets it on a line and the panes
// are stored.  The window is opened first when none is given.
void WinNicMnuFleNew(WindowRef window, ConstStr255Param name, const char *address);
// A copy of the selected nickname: its name made unique, its menu mark, note
// and addresses.
void WinNicLstDup(WindowRef window);
// Deletes the selected nickname, asking first when the preference says so.
void WinNicLstDel(WindowRef window);

// Changes the selection through the store: the panes are stored into the old
// nickname first (unless the record's element was cleared), then the new
// row is marked, recorded and shown in the panes.  -1 clears it.
void WinNicSel(WindowRef window, SInt32 row);
// The header strip's and scroll bars' enable state.
void WinNicCtlHil(WindowRef window, Boolean active);
// Redraws everything, or only the rows, the face and the panes.
void WinNicUpd(WindowRef window);
void WinNicUpdOlyCts(WindowRef window);
// The count of the selected nickname's addresses above the address pane,
// drawn again: the addresses its pane holds as they stand.
void WinNicCntDrw(WindowRef window);
// Marks the nickname list changed.
void WinNicDrt();

// A drop on the window: a row of its list moved, or text into a pane.
[[nodiscard]] OSErr WinNicRcvHdr(WindowRef window, void *reference, DragRef drag);

// Frees what the window owns beside its record (the panes, the scroll
// bars' ranges), as closing does; for a close that saves nothing.
void WinNicRls(WindowRef window);

// Fills the shell's hook record (shell/tool_window_hooks.h) with the calls
// above.
void WinNicHokIns();
