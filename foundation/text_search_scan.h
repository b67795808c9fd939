// The fast part of the text search: finding the next place in a block where a
// try can begin, many bytes at a time.
#pragma once

#include "platform/toolbox_types.h"

// What a place must show for a try to begin there: its byte equal to the
// pattern's first byte (ASCII case folded unless exact); then either a line
// end (CR, LF, NUL; a single one may stand inside a match), or the pattern's
// second byte followed by its third byte or a line end.  Bytes the pattern
// lacks, and bytes beyond the block, are not asked for.
struct FndScnKey {
    UInt8 first;      // the first byte, with the fold bit set for a letter
    UInt8 firstFold;  // 0x20 when case folds for the first byte, else 0
    UInt8 second;     // the same for the second byte
    UInt8 secondFold;
    UInt8 third;  // the same for the third byte
    UInt8 thirdFold;
    bool hasSecond;  // the pattern has a second byte
    bool hasThird;   // the pattern has a third byte
};

// The key of a pattern (NUL-terminated, not empty).
FndScnKey FndScnKeyMak(const UInt8 *pattern, UInt8 exact);

// The first place i in [from, n) of block[0, n) that passes the key; a place
// whose next byte lies beyond n passes on its first byte alone.  n when none
// does.  Reads only block[from, n).
SInt32 FndScnNxt(const UInt8 *block, SInt32 from, SInt32 n, const FndScnKey &key);

// The first place in [from, n) of block whose byte is 0x80 or more (so may
// begin a two-byte character); n when there is none.
SInt32 FndScnHgh(const UInt8 *block, SInt32 from, SInt32 n);
