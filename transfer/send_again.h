// Send Again of a received message: its text goes again as text and its
// files as files, never its MIME source as the text of a new message.
#pragma once

#include "store/composed_documents.h"
#include "store/tables_of_contents.h"

// Whether the stored message's body is more than one plain text as it
// stands: a multipart body, a part of any other type, or a text in base64
// or quoted-printable.  Such a body is read as a reader reads it.
bool CmdCmpSagIssMim(const Handle header);

// Makes the body of a document filled by FleWegNewSagNml (its fields
// already taken from the message) what the message shows: its text parts,
// decoded, as the body's text, and each file it carries attached (as a
// forward attaches them).  Nothing for a message of one plain text, whose
// body is its text already.  A file that cannot be made leaves the
// document without any of them: kErrCreate with its name as the alert's
// parameter, so that nothing is sent short of a file.  0, kErrMessageRead,
// kErrMemory or kErrCreate.
[[nodiscard]] SInt16 CmdCmpSagPrt(Weg *doc, const TocSmr *source);
