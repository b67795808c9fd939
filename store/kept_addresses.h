// The addresses of a stored message as its sender wrote them: a name the
// store's text lost letters of (geta marks where Shift_JIS lacks "ø", or Mac
// Roman lacks Greek) is taken from the original the store keeps beside its
// header line (store/header_originals.h), for every path that takes a name
// from a message to write it again: a nickname, a clicked address, a
// message sent again.
#pragma once

#include <string>
#include <vector>

#include "platform/toolbox_types.h"
#include "store/header_addresses.h"
#include "store/tables_of_contents.h"

// The address `address` (bare, ASCII case ignored) as the sender wrote it in
// the From, Reply-To, Sender, To or Cc line of the message, from the line's
// kept original: false when the message keeps no original holding it (its
// name then is as the store keeps it), or cannot be read.
bool FleHedAdrKep(const TocSmr *smr, const char *address, FleHedAdr *out);

// Every address of the From, Reply-To, Sender, To and Cc lines whose
// originals the message keeps, as the sender wrote them (their names' own
// encoded words in FleHedAdr::words where those can go out again).
void FleHedAdrKepAll(const TocSmr *smr, std::vector<FleHedAdr> *out);

// The original value (as it came) the message keeps of its header line
// `name` ("To:", "Cc:", ...): false when it keeps none.
bool FleHedAdrKepRaw(const TocSmr *smr, const char *name, std::string *raw);
