// Moving messages between mailboxes as a background job: the selected rows
// of a table, one given message, or every message of a mailbox that is to be
// deleted once emptied.  Each goes to one chosen mailbox or, message by
// message, where the filters of manual scope send it.  Rows that stand for
// sub-mailboxes move the sub-mailbox itself under the destination.
//
// A move appends the message's bytes to the destination's file and leaves
// the old bytes in the source's file as dead space (compaction reclaims
// them); the summary changes table.  Nothing is saved here: the changed
// tables and the mailbox list keep their dirty marks for the next save.
#pragma once

#include "platform/windows/windows.h"
#include "shell/progress_window.h"
#include "store/message_moves.h"
#include "store/tables_of_contents.h"

// The job data in the progress window's record.
struct WinFolTraJob {
    WinPgsJobHdr hdr;  // no connection: the job is not a network job
    LstTraTrf trf;
};

// Starts the job: nothing without a single message, a mailbox to delete or a
// selected row in `source`.  `mailbox` is the element of the mailbox tree to
// delete once `source` is empty (with deleteAfter).  Failures are shown
// (48 no progress window, 58 no thread).
void WinFolLstTra(UInt8 useFilters, Toc *source, Toc *destination, UInt8 deleteAfter, PavQdrEmt *mailbox,
                  TocSmr *single);

// Fills the record; every other field empty, and the source's selected count
// lowered by the store's move only for a real source.
void WinFolLstTraTrfInt(LstTraTrf *trf, UInt8 useFilters, Toc *source, Toc *destination, UInt8 sourceVirtual,
                        UInt8 deleteAfter, PavQdrEmt *mailbox, TocSmr *single);
// Makes `smr` the message being moved: its own table becomes the owner, and
// its element there is found unless a real source gave it.  False when the
// owner does not hold it (the message is then not moved).
bool WinFolLstTraTrfGen(LstTraTrf *trf, TocSmr *smr, PavQdr *level, PavQdrEmt *element);
// Asks the filters of manual scope where the current message goes: the
// destination becomes the first matching rule's mailbox (the Trash for a
// trash rule) or none; a label rule changes the summary's label at once.  A
// file that cannot be read is reported (5 or 7) and leaves no destination.
void WinFolLstTraTrfFil(LstTraTrf *trf);
// Closes both streams.
void WinFolLstTraTrfEnd(LstTraTrf *trf);

// The job's body; its argument is the progress window.
void *ThrWinFolLstTra(void *window);

// Moves the folder window's selection to the mailbox `id` (the toolbar's
// mailbox button and the Move To command): drafts become ordinary messages
// there; nothing happens for an unknown mailbox or the window's own.
void WinFolTolMalTra(WindowRef window, UInt16 id);
