// A nickname whose name its set-up's text cannot hold keeps it as RFC 2047
// encoded words in its address text ("=?ISO-2022-JP?B?...?= <a@b.jp>"), so
// the nickname file stays in the set-up's script: a Japanese sender added in
// an English set-up.  These turn such words back into Shift_JIS where the
// name is shown or sent.
#pragma once

#include <string>

#include "foundation/addresses.h"
#include "foundation/lists.h"
#include "store/composed_documents.h"

// The text with each run of ISO-2022-JP or UTF-8 encoded words (words parted
// only by blanks) in Shift_JIS, when Shift_JIS holds every character of the
// run; other words, runs with a word of another charset and the text around
// them stay as written.  *decoded (when given) tells whether a run was.
std::string FleNicWrdSjs(const std::string &text, bool *decoded = nullptr);

// Whether the entry is one of a nickname's addresses.
bool FleNicAdsIss(const AdsEnt *entry);

// For the send copy of an address field that FleWegAdrFmt wrote from
// `added`: when a nickname's address among them holds Japanese encoded
// words, the field is written again with those words in Shift_JIS and kept
// in Shift_JIS (FleWegSptSet), so they go out as the name, not as literal
// text.  A Mac Roman field whose own text Shift_JIS cannot hold keeps the
// words as they are.  0 or kErrMemory.
[[nodiscard]] SInt16 FleNicWrdFld(WegEmt *field, const PavLst *added);
