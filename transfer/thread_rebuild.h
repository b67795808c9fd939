// Rebuilding thread links: each message's parent is found again from its own
// In-Reply-To header (or, with the preference, its References header when it
// has no In-Reply-To), for the selected messages of one mailbox or for every
// message of every mailbox that shows threads.
#pragma once

#include "foundation/file_streams.h"
#include "store/tables_of_contents.h"
#include "transfer/jobs.h"

// Asks first when a table is given (the selected count in the question),
// then starts the job; without a table (after a store of an older version)
// starts at once.
void CmdRebJob(Toc *toc);

// Relinks one summary by the header of that index of the header-name table
// (8 In-Reply-To, 9 References), read from the open message file: false
// when the header is absent (the parent is then cleared); true when present,
// the parent being the message of the last Message-ID in it, or none when
// no message has it or the link would close a cycle.  Header lines are read
// unfolded in bounded pieces.
bool ThrCmdReb_link_one(TocSmr *smr, PavFio *fio, SInt16 header);

// Relinks the summaries of one table (all, or the selected ones), yielding
// through `walk` (none: no yields).  A message file that does not open skips
// the table.
void ThrCmdReb_one(ThrJobWlk *walk, Toc *toc, Boolean all);
