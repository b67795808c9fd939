// The server's listings of a maildrop: the pairs (message number, value) of
// a UIDL or LIST reply, in the server's order.  Message numbers are 32-bit.
// A listing whose text ends early keeps what it read and is marked
// incomplete, so that no status entry is dropped for a message it missed.
#pragma once

#include "platform/toolbox_types.h"

struct PopLisEnt {
    UInt32 number;
    UInt32 size;  // LIST: bytes
    char *uid;    // UIDL: an owned copy of the unique id
};

struct PopLis {
    PopLisEnt *entries;
    UInt32 count;
    UInt32 capacity;
    UInt8 complete;   // the text was read to its end
    UInt8 ascending;  // numbers rose strictly (a size is then found by halving)
};

// Parses a UIDL or LIST listing (stored text: CR-ended lines, NUL-terminated)
// and appends its pairs: each line is a number, a single-byte blank and the
// value up to the CR.  A line without a blank, without a CR or whose number
// is not a decimal from 1 to 4294967295 ends the parse, leaving the listing
// incomplete.  `cancelled`, when given, is asked after each pair.  0; kErrPopUidl for
// a text that begins with "-"; kErrMemory out of memory; kErrCancelled cancelled.
[[nodiscard]] SInt16 PopAnaUdl_All(PopLis *listing, const char *text, bool (*cancelled)(void *), void *context);
[[nodiscard]] SInt16 PopAnaLis_All(PopLis *listing, const char *text, bool (*cancelled)(void *), void *context);

// The listed size of the message, 0 when the listing has no such number.
UInt32 PopAnaLis_All_GetSiz(const PopLis *listing, UInt32 number);
// The unique id of the message, NULL when the listing has no such number.
const char *PopAnaUdl_All_GetUid(const PopLis *listing, UInt32 number);
// Frees the pairs and unique ids and empties the listing (the record itself
// is the caller's).
void PopAnaLis_All_Fre(PopLis *listing);
