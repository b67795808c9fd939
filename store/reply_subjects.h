// The Subject of a reply as it goes out.  A reply takes the answered
// message's subject as the store keeps it (Mac Roman or Shift_JIS), where
// characters that text cannot hold (a Czech "ř", Greek with accents, Hangul,
// a mix of accented letters and kanji) became replacement marks.  While the
// user leaves the reply's Subject as the reply made it, it goes out as the
// sender wrote it: "Re: " and the words of the answered message's Subject
// line as they came, which the store keeps beside such a line
// (header_originals.h).
#pragma once

#include <string>

#include "store/composed_documents.h"

// The Subject value (ASCII encoded words and text, on one line) that the
// document's Subject goes out as, when the document replies to a stored
// message (its body's options name it) whose Subject line the store kept the
// original of, and the document's Subject (in its element's script) is still
// "Re: " and that message's subject as the store keeps it, or as the reply
// took it in Mac Roman.  False otherwise: the Subject goes as it stands.
bool FleRplSbjWrd(const Weg *doc, std::string *words);
