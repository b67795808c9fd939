// The Mail menu's status and label commands on a folder window's selected
// rows, and the deletion of a summary from its table and from every table
// that lists it.
#pragma once

#include "shell/mailbox_window_records.h"

// Status commands 'quit' + 66 to 'quit' + 73: read, unread, replied, not
// replied, forwarded, not forwarded, queued, not queued.  The queue commands
// apply in the Draft mailbox only, the others everywhere else; a command
// that does not apply beeps.  Sub-mailbox rows are left alone.
void WinFolLstStt(WindowRef window, UInt32 command);
void WinFolLstStt_Red(WindowRef window);
void WinFolLstStt_un_Red(WindowRef window);
// Each selected message: flags | set, then & mask when mask is not 0.
void WinFolLstStt_Rpy_fwd(WindowRef window, UInt32 set, UInt32 mask);
// Each selected message carrying any test bit: flags & mask1, then & mask2
// when mask2 is not 0.
void WinFolLstStt_un_Rpy_fwd(WindowRef window, UInt32 test, UInt32 mask1, UInt32 mask2);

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
