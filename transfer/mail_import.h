// Importing mail files (messages back to back, each opened by a separator
// line) into the store: into a chosen mailbox, or where the filters say with
// the Inbox as fallback.  Imported messages are unread.
#pragma once

#include "foundation/lists.h"
#include "platform/files/files.h"
#include "platform/windows/windows.h"
#include "store/tables_of_contents.h"

// The Import command: with no files, asks for them and for the mailbox (or
// new mailboxes, one per file).  Then starts the job, which takes the list
// (FSSpecs made with calloc) over; given files with no destination go where
// the filters say, else into In.
void CmdImpJob(void *files, Toc *destination);

// Imports one file into the destination (NULL: the filters, then the
// Inbox), reporting into the window (NULL: none).  With newMailbox the
// destination is a new top-level mailbox named after the file (made unique
// as the mailbox window names new mailboxes), made once the file is open.
// 0, kErrOpenRead with the file's name pending, the new mailbox's code (the
// name pending) or the parser's code.
[[nodiscard]] SInt16 ThrCmdImp_BldToc(WindowRef window, Toc *destination, const FSSpec *file, Boolean newMailbox = kFalse);
// The new mailbox of a file imported into new mailboxes; *destination
// receives its table.  0 or the code of FleMbxNewTop.
[[nodiscard]] SInt16 ThrCmdImp_NewMbx(const FSSpec *file, Toc **destination);
