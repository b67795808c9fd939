// The Compact command: every loaded mailbox whose message file holds the
// bytes of deleted or moved messages gets a new file with only its live
// messages, in row order, and a table pointing into it.  The Draft
// mailbox, whose drafts are files of their own, only has its table file
// started afresh.
#pragma once

#include "store/tables_of_contents.h"
#include "transfer/jobs.h"

// Starts the compaction job (progress window shown at once); the Compact
// command (CmdGarAll) runs it once installed.
void CmdGarAllJob();

// Compacts one mailbox when it carries the dead-bytes mark, yielding after
// each message through `walk` (none: no yields).  The live messages are
// copied to a new file first; only when the copy is whole and the table
// still lists exactly the messages copied does the new file, with a table
// written for it, replace the old pair, and only then do the summaries take
// their new offsets.  A failure is shown in the error dialog and leaves the
// mailbox as it was (still marked).  Answers 0 or the failure's code; a
// mailbox that changed during the copy answers 0 and keeps its mark.
[[nodiscard]] SInt16 ThrCmdGar(ThrJobWlk *walk, Toc *toc);
