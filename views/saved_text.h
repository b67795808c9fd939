// A stored message as Save As Text writes it (the read window's and the
// folder window's): its separator line and header as stored, less the
// store's own lines, then its body as the read window shows it (the text of
// each text part, each placard's label on a line of its own; no boundary,
// part header or encoded byte).  The stretches written go to the caller, who
// makes the file the user's text with FleUsrTxtCnv (store/user_files.h).
#pragma once

#include <string>
#include <vector>

#include "foundation/file_streams.h"
#include "store/tables_of_contents.h"
#include "store/user_files.h"
#include "views/display_parser.h"

// Reads the message of `smr` from `in` (positioned at its first byte) and
// writes it to `out`; each stretch written is appended to `ranges` (when
// given).  While the preferences show messages undecoded the body is written
// as stored, as the window then shows it.  0; kErrRead when the message file
// holds less than the summary says; kErrWrite; kErrMemory.
[[nodiscard]] SInt16 MalSavTxt(const TocSmr *smr, PavFio *in, PavFio *out, std::vector<FleUsrRng> *ranges);

// The body of the message of `smr` (its `header` and `body` as stored) as
// the read window shows it: each piece handed to `shown` as MalParShw hands
// it; while the preferences show messages undecoded, the body as stored in
// one piece.  The body may be decoded in place (and has a NUL appended).  0,
// or the taker's first nonzero answer.
[[nodiscard]] SInt16 MalShwBdy(const TocSmr *smr, const std::string &header, std::string *body, MalParShwFnc shown,
                               void *ref);
