// Text search over text delivered piece by piece (a message read block by
// block): a match may straddle two blocks, because the part already matched
// is carried into the next call.  Non-exact searches fold ASCII case.  Inside
// a match one stray CR, LF or NUL in the text is skipped, so a word wrapped
// by a line end is still found.  In two-byte mode each pattern byte must
// meet a text byte of the same Shift_JIS kind (single, lead, trail), which
// keeps matches from beginning or ending in the middle of a character.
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
// Bad input (NULL block or pattern, empty pattern, nothing to read, or a
// *matched outside [0, pattern length)) answers NULL without reading.  The
// answer otherwise points at the candidate being tried: for a full match its
// first byte (or block itself when it began in an earlier block), else the
// point where this block's scan ended.  On return *remaining holds the bytes
// after the scan's stop not yet examined (0 when the block is used up),
// *matched the pattern bytes matched by the open try and *skipped the line-end
// bytes it passed over.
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
