// The base name that a mailbox's message file and its table-of-contents file
// share in the "Mailbox" folder: fixed names for the system mailboxes, the
// mailbox's own name for every other one.
#pragma once

#include "store/tables_of_contents.h"

constexpr unsigned char kTocNamSfx[] = "\x04.toc";

// Writes the base name of the table's mailbox into name (a length-prefixed
// buffer of at least 68 bytes), followed by ".toc" when withSuffix is set.
// Nothing for a NULL table or a table without mailbox.
void FleTocGetNam(unsigned char *name, const Toc *toc, Boolean withSuffix);
