// Giving a mailbox a new name together with its two files in the "Mailbox"
// folder, so that the name in the tree and the files on disk never part.
#pragma once

#include "store/mailboxes.h"

// Renames a user mailbox's ".toc" file and then its message file to the names
// `newName` gives, and only when both moved stores the name in the record and
// marks the mailbox list for writing.  A file missing under the old name is
// not an error.  No existing file is ever replaced: a taken file name fails
// the step.  When the message file cannot be renamed, the ".toc" file goes
// back to its old name, so the mailbox keeps both files under the name it
// had.  A system mailbox only takes the shown name (its files have fixed
// names).  0, or kErrRename with the record unchanged.
[[nodiscard]] SInt16 FleMbxRen(Mbx *mbx, ConstStr63Param newName);
