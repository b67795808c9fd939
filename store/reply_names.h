// The names of a reply's To and Cc as they go out.  A reply writes each
// address it takes from the answered message into its field with the name
// decoded, in the field's script (or in the program's own encoded words
// where neither script holds it).  Encoded anew, a long name can read back
// one way in one reader and another way in the next (a blank kept or
// dropped between two words); a name the user left as the reply wrote it
// goes out in the very words its sender wrote it in, which the store keeps
// beside the answered message's header lines (store/kept_addresses.h), so
// that every reader gets back what the sender wrote.
#pragma once

#include "store/composed_documents.h"

// For `copy`, the send copy of `doc` whose To and Cc the send path has
// already parsed and written as lists of addresses: when `doc` replies to a
// stored message (its body's options name it), each address of those
// fields whose bare address (ASCII case ignored) and name (read in the
// field's script, or the whole entry as the reply writes it, the program's
// own encoded words for a name neither script holds) are those of an
// address the message keeps with its sender's words (FleHedAdr::words) is
// written again as those words and the field's own
// address in angle brackets; every other address stays as written.  An
// edited name no longer matches and is encoded by the send path as any
// other.  0 or kErrMemory.
[[nodiscard]] SInt16 FleRplAdrWrd(const Weg *doc, Weg *copy);
