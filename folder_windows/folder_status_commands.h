// The Mail menu's status and label commands on a folder window's selected
// rows, and the deletion of a summary from its table and from every table
// that lists it.
#pragma once

#include "shell/mailbox_window_records.h"

// Status commands 'quit' + 66 to 'quit' + 73 (store/message_status.h, in
// that order) on the selected messages; a command that does not apply to
// the window's mailbox beeps.  Sub-mailbox rows are left alone.
void WinFolLstStt(WindowRef window, UInt32 command);

// Label commands 'quiz' + 0 to 'quiz' + 8 on the selected messages and
// sub-mailbox rows.
void WinFolLstLbl(WindowRef window, UInt32 command);

// Takes the summary out of its table, out of Entire, JustRcvd and Unread and
// out of every open Found and Related result, closes its read windows, and
// frees it.  Its mailbox is marked as holding dead bytes; the folder windows
// of the tables concerned have their rows rebuilt before it returns.  Every
// code that frees a summary some table still lists goes through here.
void WinFolLstDel(TocSmr *smr);
// Takes the summary's elements out of one table that only lists it.
void WinFolLstDel_virtual(Toc *toc, const TocSmr *smr);
