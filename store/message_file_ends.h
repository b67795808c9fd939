// Where a check of mail left a message file ended.  The filing of received
// mail notes the length a message file has after a message it appended
// whole whose last byte is a CR; while the file still has that length,
// appending to it again (FleMsgFioApp) need not read its end back to make
// sure the next separator line starts a line of its own.  One file at a
// time is known (the one mail is being filed into); cutting, deleting or
// renaming a message file, and the end of the check, forget it.
#pragma once

#include "store/tables_of_contents.h"

// Notes that the table's message file ends clean at `length`; a NULL table
// forgets what was noted.
void FleMsgFioEndSet(const Toc *toc, long length);
// Whether the table's message file is the one noted (and, with a length,
// noted at that length).
bool FleMsgFioEndIss(const Toc *toc, long length = -1);
