// The read window: one stored message in a window of its own, opened from a
// folder window or a clicked message id, marked read once it is shown, and
// closed with everything it holds.  A message already shown in a read
// window is brought forward instead of being opened twice.
#pragma once

#include "shell/read_window_record.h"

// The front-most read window showing that very summary; NULL when none.
WindowRef WinRedFnd(const TocSmr *smr);
// Shows the element's message: in its open read window, else in a new one;
// brought to the front.  A failure is reported to the user.  Nothing without
// a level or element.
void WinRedOpn(Toc *toc, PavQdr *level, PavQdrEmt *element, const char *findText);
// Opens the stored message whose Message-ID is given (no angle brackets).  If
// none has that id, the text is taken for an address and a new message to it
// is started instead, so the click still does something useful.
void WinRedOpnMid(const char *messageId);
// Closes a read window, freeing everything it holds.
void WinRedCls(WindowRef window);
// Closes every read window showing the summary (callers about to free it).
void WinRedClsSmr(const TocSmr *smr);
// The table's summaries are about to be freed (its mailbox unloaded): read
// windows showing one of them close; those stepping through it or through a
// virtual table (which loses their rows) keep to their message's own table
// without links, as after their folder window closed.
void WinRedMemUnl(const Toc *toc);

// Marks the window's message read: its table's unread count, the summary's
// flags (the label and other low bits kept) and the table's dirty mark.
void WinRedMrkRed(WinRedRfc *record);

// The handler slots.
void WinRedUpd(WindowRef window);
void WinRedAct(WindowRef window, Boolean active);
void WinRedIdl(WindowRef window);
// Lays the window out again after its size changed or a bar came or went:
// the pane, the scroll bar and its range, the switch, the toolbar, and the
// controls shown with their states.
void WinRedRsz(WindowRef window);
// The content rectangle (the pane's area) and the header height above it.
void WinRedCtsClcRct(WindowRef window);
// Fits the pane's view and text to the content rectangle, the scroll offset
// kept; erases around it.
void WinRedWeeRsz(WindowRef window);
// Erases the frame between the content rectangle and the pane's view and
// invalidates the content rectangle.
void WinRedRepWee(WindowRef window);

// Puts this window behind the shell's read-window hooks (shell/window_hooks.h).
void WinRedHokIns();
