// Moving a read window through the mailbox it was opened from: finding the
// previous, next and next unread message in the table's thread tree (rows
// the quick filter hides and rows standing for sub-mailboxes are passed
// over, messages inside collapsed threads are not), showing another message
// in the same window with the folder window's selection kept in step, and
// keeping the links valid when the folder window closes or sorts.
#pragma once

#include "shell/read_window_record.h"

// Whether the element can be stepped onto: shown by its level's filter and
// holding a message rather than a sub-mailbox row.
bool WinRedNxtPrvIssCnd(const PavQdr *level, const PavQdrEmt *element);
// Recomputes the window's next and previous from its level and element.
void WinRedNxtPrv(WindowRef window);
// The element a forward step in unread mode shows: the next message, or,
// with the "next unread" preference, the first unread one after the current
// message (the next message when none follows).  Element NULL for none.
void WinRedNxtGet(WindowRef window, PavQdr **level, PavQdrEmt **element);
// Steps back (forward 0), forward, or forward to the next unread message.
// Nothing when there is no such message or the links were cleared.  A
// failed load is reported and the window stays on its message.
void WinRedWeeRep(WindowRef window, UInt8 forward, UInt8 unread);
// Shows the element's message in the window; with no level and element the
// shown message is loaded again.  0, or the load's code, in which case the
// window shows its old message again with its old links.
SInt16 WinRedRep(WindowRef window, PavQdr *level, PavQdrEmt *element);
// Clears next and previous of every read window opened from the table (the
// same table in memory, told by its creation stamp).
void WinRedNxtPrvClrAll(const Toc *toc);
void WinRedNxtPrvClrAll_core(WindowRef window);
// After the table was sorted: every read window showing one of its messages
// finds its element again and recomputes next and previous.
void WinRedSrtPstAll(Toc *toc);
