// Thread links made by hand in a folder window, and the gathering of a
// message's relatives:
//
//   connect     every selected row gets as its parent the row the user
//               clicks next (the list highlights the row under the mouse and
//               scrolls past its edges meanwhile);
//   disconnect  the selected rows lose their parent;
//   related     the selected messages and every message linked to them, in
//               any mailbox, through In-Reply-To, References or a stored
//               parent id, shown together in a Related window.
//
// A link that would make a loop (a row under one of its own replies, also in
// a flat display) is refused with a beep.  Links made by hand mark their
// tables changed so they are saved.
#pragma once

#include "shell/mailbox_window_records.h"

// The hook LstClk asks about a click on a selected row: Option connects.
Boolean WinFolLstRelConClk(WindowRef window, Point where, UInt16 modifiers);

// Connect: tracks the mouse until a click picks the new parent.
void WinFolLstRelCon(WindowRef window);
// The tracking: the picked row's level and element, both NULL when the
// tracking ended otherwise (a key, a click outside the rows).
void WinFolLstRelCon_selection(WindowRef window, PavQdr **level, PavQdrEmt **element);
// The tracking loop; `event` receives the event that ended it.
void WinFolLstRelCon_event(WindowRef window, EventRecord *event);
// Whether the event ends the tracking (a mouse-down by its place, a key).
Boolean WinFolLstRelCon_event_sel(EventRecord *event);
Boolean WinFolLstRelCon_event_sel_mouse(EventRecord *event);
// One row toward the start or the end while the mouse is past the rows.
void WinFolLstRelCon_auto_scroll(WindowRef window);
// Moves the highlight to the row under the mouse (only removes it with
// eraseOnly).
void WinFolLstRelCon_event_line(WindowRef window, Boolean eraseOnly);
// Toggles the highlight of one row band.
void WinFolLstRelCon_event_line_draw(WindowRef window, const Rect *row);

// Whether the target's parent-id chain (bounded) passes through `ancestor`.
Boolean WinFolLstRelIssDsc(const TocSmr *target, const TocSmr *ancestor, const Toc *toc);

// Disconnect.
void WinFolLstRelDis(WindowRef window);

// The Related command.
void WinFolMnuSelRel(WindowRef window);
// Adds the summary (selected) and every relative to the table being built:
// 0, or 1 when the table could not grow.
[[nodiscard]] SInt16 WinFolMnuSelRelRel(Toc *related, TocSmr *smr);
