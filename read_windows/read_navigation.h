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
// The window's title: the message's subject, in the system font or, for a
// subject the store keeps in Shift_JIS, in that font's Japanese face.
void WinRedTtlSet(WindowRef window, const TocSmr *smr);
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
[[nodiscard]] SInt16 WinRedRep(WindowRef window, PavQdr *level, PavQdrEmt *element);
// Clears next and previous of every read window opened from the table (the
// same table in memory, told by its creation stamp).
void WinRedNxtPrvClrAll(const Toc *toc);
void WinRedNxtPrvClrAll_core(WindowRef window);
// After the table was sorted: every read window showing one of its messages
// finds its element again and recomputes next and previous.
void WinRedSrtPstAll(Toc *toc);
// After rows left the table or came into it (a move, a deletion): every read
// window stepping through it (the same table in memory; every read window
// for NULL) finds its message again and recomputes next, previous and the
// step buttons; one whose message left the table keeps no links.  Links
// already cleared stay so.
void WinRedLnkUpdAll(const Toc *toc);
// The message is on its way out of the window's table (its move is queued):
// the links step past it, so the buttons no longer offer it.
void WinRedNxtPrvSkp(WindowRef window, const TocSmr *gone);
