// A folder window's answers to the user: clicks in the content (dividers,
// scroll bars, the buttons of the header and the bars, rows), the cursor,
// the keys of the list and the mouse wheel.
#pragma once

#include "folder_windows/folder_records.h"
#include "shell/mailbox_window_records.h"

// The header's sort buttons sort through WinFolLstSrtPrc (folder_records.h).

// The content-click slot; true lets the event loop bring the window forward.
Boolean WinFolCon(WindowRef window, ControlRef control, SInt16 part, Point where, EventModifiers modifiers);
// The control dispatch: 1 when the list is to be redrawn.
UInt8 WinFolCon_Btn(ControlRef control, Point where, Boolean tracked);
// The direction of the primary key turned; with redraw the direction button
// shows it.
void WinFolConBtn_reverse(WindowRef window, Boolean redraw);

// The cursor slot: the pointing hand over toolbar buttons, the divider
// cursor over dividers, else the arrow.
void WinFolCsr(WindowRef window);
// Whether the point (global coordinates) is over a toolbar button; its id.
UInt8 WinFolCsr_button(WindowRef window, Point where, SInt16 *id);

// The key slot and the keys of the list.
void WinFolKey(WindowRef window, SInt16 character, SInt16 modifiers);
void WinFolKey_Nml(WindowRef window, SInt16 character, SInt16 modifiers);
// Expands (1) or collapses (0) the selected thread roots.
void WinFolKeyNml_triangle(WindowRef window, UInt8 expand);

// The mouse-wheel slot: 0 when handled, eventNotHandledErr otherwise.
[[nodiscard]] OSStatus WinFolWhe(WindowRef window, UInt16 axis, SInt32 delta);
