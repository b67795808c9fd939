// Patch mode of a read window: the stored message's body (its text and
// placards) and its listed subject are edited in place and, when saved,
// written as a new copy at the end of its mailbox's message file, to which
// its summary then points; the old copy is dead space until the mailbox is
// compacted.  While it lasts the header block is gone, the pane takes keys
// with undo, quote colours follow the edits, and a patch bar under the
// toolbar holds the subject field and the bar's two buttons.
#pragma once

#include "shell/read_window_record.h"

// Enters patch mode (the toolbar's patch button).  Nothing when already in it.
void WinRedPchBgn(WindowRef window);
// Whether the message can be patched now: shown, and not being patched.
Boolean WinRedPchBgnEna(WindowRef window);
// Leaves it (the patch bar's buttons): discarding the edits (save 0), or
// writing them (save 1): the body when it changed, the subject when the
// field changed.  0; or the write's error, which is shown and leaves the
// window in patch mode with the edits.
[[nodiscard]] SInt16 WinRedPchEnd(WindowRef window, UInt8 save);

// The reshaping commands ('quit'+27 unwrap, +29 shift left, +30 shift right,
// +32 remove a quote mark, +33 add one) on the paragraphs of the selection,
// as one undoable step; true when the command was one of them and patch
// mode is on.
Boolean WinRedPchJst(WindowRef window, UInt32 command);
// Whether they are available: while the patch bar is shown.
Boolean WinRedPchJstEna(WindowRef window);
// Edit commands ('quit'+16 to +19, +21 to +23) in patch mode: for the
// subject field when it has the focus, else for the edited pane.  False
// outside patch mode or for another command.
Boolean WinRedPchEdt(WindowRef window, UInt32 command);

// Keys in patch mode: the subject field's when it has the focus, else the
// pane's as edits of the message.  False outside patch mode (the key is
// someone else's).
Boolean WinRedPchKey(WindowRef window, SInt16 character, EventModifiers modifiers);
// After a change of the pane: when its text grew or shrank the pane is laid
// out again; then the selection's start (fitStart) or end is scrolled into
// view.
void WinRedPchkeyPst(WindowRef window, SInt32 previousHeight, UInt8 fitStart);
// Redoes the quote colours (texts over 64 KB are left alone).
void WinRedPchIlm(WindowRef window, WEReference pane);
// The idle handler's part: recolours when due.
void WinRedPchIdl(WindowRef window);

// The patch bar: shown or hidden (the window resized with `resize`), its
// field's rectangles after a resize, drawing, clicks (true when in the
// field's area) and activation.
void WinRedPchBar(WindowRef window, UInt8 resize);
[[nodiscard]] SInt16 WinRedPchTedInt(WindowRef window);
void WinRedPchTedAdj(WindowRef window);
void WinRedPchUpd(WindowRef window);
Boolean WinRedPchTedClk(WindowRef window, Point where, EventModifiers modifiers);
void WinRedPchTedAct(WindowRef window, Boolean active, Boolean redraw);
void WinRedPchTedActAct(WindowRef window);
void WinRedPchTedDea(WindowRef window);

// The write-back alone: appends the stored header and the rebuilt body to
// the message file and points the summary at the copy.  0, or the code
// (nothing of the summary changed; the file is cut back to its old end).
[[nodiscard]] SInt16 WinRedPchEnd_save(WindowRef window);
