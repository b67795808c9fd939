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

// The name of the table's file on disk (withSuffix: the ".toc" file, else the
// message file), at most 31 bytes.  A base name that fits is used as it is; a
// longer one (mailbox names may have 63 bytes) is cut and followed by '#' and
// eight hex digits of a hash of the whole name, so two long names never share
// a file.  Empty for a NULL table or one without mailbox.
void FleTocFilNam(const Toc *toc, Boolean withSuffix, Str63 name);
// The same rule for a mailbox's base name (the message file when withSuffix
// is off, its ".toc" file when on): for renaming, where the new name has no
// table yet.
void FleTocFilNamBas(ConstStr63Param base, Boolean withSuffix, Str63 name);
