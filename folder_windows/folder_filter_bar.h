// The quick-filter bar's three text fields (subject, address, body): their
// cells left of the Reset button, the text-engine instances inside them,
// drawing, clicks, keys, activation, the Edit commands on the active field
// and reading what was typed.
#pragma once

#include "folder_windows/folder_filter_job.h"
#include "shell/mailbox_window_records.h"

// Makes the three fields, the subject field active: 0 or 48.
[[nodiscard]] SInt16 WinFolTedInt(WindowRef window);
// (They are disposed of with the controls: WinFolTedFre, folder_controls.h.)

// A field's view and destination rectangles for the window's width; also
// stores its cell (label included) in the record.
void WinFolTedClc(Rect *view, Rect *dest, WindowRef window, SInt16 field);
// The cell of a field for the window's width, without touching the record.
void WinFolTedClcCel(Rect *cell, WindowRef window, SInt16 field);
// Lays the fields out again, invalidating the old views and the new cells.
void WinFolTedAdj(WindowRef window);

// Draws the fields (only while the bar is shown), or one field's frame,
// label and focus ring.
void WinFolTedUpd(WindowRef window);
void WinFolTedUpdBox(WindowRef window, SInt16 field);

// A click outside the list and the controls: true when it hit a field's
// cell (that field becomes active and takes the click).  The fields are
// redrawn either way.
Boolean WinFolTedClk(WindowRef window, Point where, EventModifiers modifiers);

// Follows the window's activation: only the active field of an active
// window with the bar shown takes typing; `invalidate` redraws every cell.
void WinFolTedAct(WindowRef window, Boolean active, Boolean invalidate);
// Makes a field the active one (nothing while the bar is hidden, or for -1).
void WinFolTedActAct(WindowRef window, SInt16 field);
// Leaves the active field: no field is active afterwards.
void WinFolTedDea(WindowRef window);

// Keys while a field is active: Return and Enter filter, Tab moves between
// the fields, Escape puts the caret at the end, the arrows move the list,
// anything else without Command is typed.
void WinFolKey_Ext(WindowRef window, SInt16 character, SInt16 modifiers);

// Clear, Select All and deselect on the active field; nothing without one.
void WinFolTedMnuClr(WindowRef window);
void WinFolTedMnuSelAll(WindowRef window);
void WinFolTedMnuUns(WindowRef window);

// Installs the input-method hooks of a field.
void WinFolTsmHdrInt(WEReference we);

// A field's text is read with WinFolTxtGet (folder_filter_job.h), which the
// filter uses too.
// The body field's text while the bar is shown and the field is not empty,
// else NULL.  The text lives until the next call.
const char *WinFolTxtGetBod(WindowRef window);
