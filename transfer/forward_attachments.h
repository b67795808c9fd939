// What a forward carries besides the text: every part of the forwarded
// message that a reader sees as an attachment (a placard in the read
// window: attached files, named parts, pictures) becomes an attached file
// of the new draft, as a file the user attaches would: decoded into the
// store's "Attachments" folder under its own name (in a folder of its own
// there when an earlier forward's copy has the name), with its bytes and
// the part's media type, an alias file there standing for it and an 'hfs '
// object at the end of the body.  The user removes any of
// them as any attachment; sending carries the rest.
#pragma once

#include "store/composed_documents.h"
#include "store/tables_of_contents.h"

// Adds the message's attachments to the body of the document.  A part that
// cannot be decoded into a file is left out and the first such part is
// reported (its name as parameter) once the others are in; 0 then too.
// With `whole`, such a part instead takes every file and object this call
// made out again and answers kErrCreate, its name left as the alert's
// parameter for the caller's report.  0, kErrMessageRead, kErrMemory, or
// the code of an alias file that could not be made.
[[nodiscard]] SInt16 CmdCmpFwdAta(Weg *doc, const TocSmr *source, bool whole = false);
