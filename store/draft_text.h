// A composed document as message text (saving it as text, turning drafts into
// normal messages), and the look at a document that the send job takes before
// choosing a character set.
#pragma once

#include "foundation/file_streams.h"
#include "store/composed_documents.h"

// Writes the headers whose contents are not empty ("Title: value", lines of
// the value folded with a blank), an empty line, then the body and the footer
// each followed by CR.  An attached file's marker becomes "[name]" (the name
// of the file its alias leads to, or of the alias file when it leads
// nowhere); other objects' markers write nothing.  With removeAttachments the
// alias files are moved to the Trash once the whole text is written.
// headerBytes and bodyBytes (either may be NULL) get the bytes of each part.
// A body's stretch of the other script (store/element_scripts.h) is written
// in the body's own script (what that lacks a "?"), as the store keeps
// text, unless stretchesAsKept (a file for the user, whose maker converts
// each stretch by its own script).
// 0, kErrWrite for a write error, kErrMemory out of memory.
[[nodiscard]] SInt16 FleWegDmp(PavFio *fio, const Weg *doc, UInt32 *headerBytes, UInt32 *bodyBytes, Boolean removeAttachments,
                               Boolean stretchesAsKept = false);

// Before sending: the bytes of the attached files (both forks of each file
// an alias leads to), whether a Latin text has 8-bit bytes, and the character
// set (the body's, or Japanese when the preferences write Japanese and the
// body or footer holds Japanese text).
void FleWegAna(const Weg *doc, UInt32 *attachmentBytes, Boolean *eightBit, UInt32 *charset);
