// Text search: finds a pattern in text that arrives in blocks, carrying a
// partial match from one block to the next.  ASCII letters match without
// regard to case unless the search is exact; a single CR, LF or NUL inside
// the text is passed over within a match (so a word broken by one line end is
// found); with the two-byte flag, a pattern byte matches only a text byte of
// the same Shift_JIS byte type (single, first or second byte of a two-byte
// character), so no match starts or ends inside a two-byte character.
//
// The search allocates nothing and reads only block[0, remaining); its whole
// state between blocks is the caller's three variables.
#pragma once

#include "platform/toolbox_types.h"

// Searches block[0, *remaining) for `pattern` (NUL-terminated), continuing a
// partial match of *matched pattern bytes from the earlier blocks of the same
// text.  Before the first block of a text the caller sets *matched and
// *skipped to 0; before every block it sets *remaining to the block's length.
//
// Answers NULL, examining nothing, when block or pattern is NULL, the pattern
// is empty, *remaining is not above 0, or *matched is negative or not below
// the pattern's length.  Otherwise answers where the current candidate
// starts: when *matched reaches the pattern's length, the start of the match
// (block itself when the match began in an earlier block); else the place
// where the scan stopped.  On return *remaining holds the bytes after the
// scan's stop not yet examined (0 when the block is used up), *matched the
// pattern bytes matched by the open try and *skipped the line-end bytes it
// passed over.
//
// A try carried over from an earlier block that fails in this block is
// resumed correctly: the bytes of the earlier block are known to equal the
// pattern's first *matched bytes, so every later start inside them is tried
// against the pattern itself before the search restarts at block[0].  Whether
// a text holds the pattern does not depend on how it is cut into blocks,
// except that with the two-byte flag byte types are judged from each block's
// start, and that a block ending in a line end passed over inside a match,
// followed by a block that begins with another line end, lets the match span
// the pair.
//
// The byte-type test applies whether or not the search is exact, and blocks
// of any length are accepted.
const char *FndCin(const char *block, const char *pattern, SInt32 *remaining, SInt16 *matched, UInt16 *skipped,
                   UInt8 exact, UInt8 doubleByte);

// Whether text byte block[textPosition] matches a pattern byte whose byte type
// (CharacterByteType of the current script, judged from the pattern's start)
// is patternByteType.  With doubleByte set the text byte's type, judged from
// block's start, must be the same.  Equal bytes match; otherwise only an
// ASCII capital and the same small letter match.
bool FndCin_match(const char *block, SInt32 textPosition, UInt8 patternByte, SInt16 patternByteType, UInt8 doubleByte);
