// New mailboxes at the top level of the saved tree, as the mailbox window's
// New command and the import into new mailboxes make them: the lowest free
// id, a name made unique among the mailboxes, an empty table of contents.
#pragma once

#include "store/mailboxes.h"

// The name of a new mailbox: `base` (length-prefixed, in the system script)
// followed by " 1", " 2", ... : the first that FleMbxChk accepts.  With
// bareFirst the base alone is tried before the numbers.  The base is cut,
// never inside a two-byte character, so that the whole name fits in 63
// bytes.  False when no number up to kMbxIdnUsrMax is free.
bool FleMbxNewNam(ConstStr255Param base, Boolean bareFirst, Str63 name);

// Makes a new mailbox named after `base` (FleMbxNewNam) with an empty table
// of contents and adds it at the end of the saved tree, which is marked to
// be written.  0 with *made set; kErrNoMailboxId, kErrNoMailboxName,
// kErrMemory or the table's code, and nothing of the new mailbox left.
[[nodiscard]] SInt16 FleMbxNewTop(ConstStr255Param base, Boolean bareFirst, Mbx **made);
