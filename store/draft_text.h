// A composed document as message text (saving it as text, turning drafts into
// normal messages), and the look at a document that the send job takes before
// choosing a character set.
#pragma once

#include <string>
#include <vector>

#include "foundation/file_streams.h"
#include "store/composed_documents.h"
#include "store/user_files.h"

// The encoded words (RFC 2047, ASCII, on one line) that a header field's
// value kept in Mac Roman (`roman`, CR-free) goes out as.
using FleWegHedWrd = std::string (*)(const WegEmt *field, const std::string &roman);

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
// In the store's form (without stretchesAsKept) a header field kept in Mac
// Roman in a Japanese set-up (FleWegSptGet; a reply to a Latin-1 name) is
// written as the store keeps such a received line: its value as the store
// decodes `words` of it (Shift_JIS, the geta mark for what that lacks),
// followed by those words as the line's original (store/header_originals.h);
// with no words, its value in Shift_JIS with "?" for what that lacks.
// headerScripts (when given) gets the header's stretches, each with the
// script its text is kept in (the field names', each value's), the blank
// line after them left out.  footerBytes (when given) gets the bytes of the
// footer, the last of bodyBytes, so that a maker of the user's file can read
// the footer by its own script.
// 0, kErrWrite for a write error, kErrMemory out of memory.
[[nodiscard]] SInt16 FleWegDmp(PavFio *fio, const Weg *doc, UInt32 *headerBytes, UInt32 *bodyBytes,
                               Boolean removeAttachments, Boolean stretchesAsKept = false, FleWegHedWrd words = nullptr,
                               std::vector<FleUsrRng> *headerScripts = nullptr, UInt32 *footerBytes = nullptr);

// Before sending: the bytes of the attached files (both forks of each file
// an alias leads to), whether a Latin text has 8-bit bytes, and the character
// set (the body's, or Japanese when the preferences write Japanese and the
// body or footer holds Japanese text).
void FleWegAna(const Weg *doc, UInt32 *attachmentBytes, Boolean *eightBit, UInt32 *charset);
