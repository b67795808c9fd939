// The signature window: the store's signatures as five rows of an icon, the
// name and the start of the text, over a pane that edits the selected
// signature's text; names are changed in place (tool_windows/
// signature_rename.h).  It works on the live list, in the tool list frame
// (tool_windows/tool_list_frame.h); "Sig" is written when it closes.  The
// shell reaches it through shell/tool_window_hooks.h (WinSigOpn and the
// others of shell/window_stand_ins.h).
#pragma once

#include "platform/drag/drag.h"
#include "shell/tool_window_records.h"
#include "shell/window_base.h"
#include "store/signatures.h"

// The window's record, NULL for another window.
WinSigRfc *WinSigGet(WindowRef window);
// The selected signature, NULL for none.
Sig *WinSigSel(const WinSigRfc *rfc);
// Makes the window, hidden; failures are shown.  NULL when none results.
WindowRef WinSigNew();

// A new signature named after `name` (NULL: the default new name), made
// unique, appended, selected, with the rename field open on its name.  The
// window is opened first when none is given.
void WinSigLstNew(WindowRef window, ConstStr255Param name);
// A copy of the selected signature: its name made unique, its text.
void WinSigLstDup(WindowRef window);
// Deletes the selected signature (never the last one), asking first when
// the preference says so.
void WinSigLstDel(WindowRef window);
// Changes the selection: the pane's text is kept in the old signature, the
// new one's loaded.  -1 clears it.
void WinSigRep(WindowRef window, SInt32 position);
// The header strip's and the scroll bar's enable state.
void WinSigCtlHil(WindowRef window, Boolean active);
// Redraws everything, or only the line, the rows and the pane.
void WinSigUpd(WindowRef window);
void WinSigUpdOlyCts(WindowRef window);
// Marks the signature list changed.
void WinSigDrt();
// The rows' geometry after the list's length changed: list rectangle,
// scroll range and cached rows.
void WinSigLstAft(WindowRef window);
// The rectangles of a row's name and text preview, in window coordinates.
void WinSigRowRct(WindowRef window, SInt32 position, Rect *name, Rect *text);

// A drop on the window: a row of its list moved, or text into the pane.
[[nodiscard]] OSErr WinSigRcvHdr(WindowRef window, void *reference, DragRef drag);

// Frees what the window owns beside its record (the pane, the rename field,
// the scroll range), as closing does; for a close that saves nothing.
void WinSigRls(WindowRef window);

// Fills the shell's hook record (shell/tool_window_hooks.h).
void WinSigHokIns();
