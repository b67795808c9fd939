// Characters drawn alike, for Find: a search matches a character whatever
// width it is written in (ｶﾀﾛｸﾞ and カタログ, ＡＢＣ and ABC, the ideographic
// space and a space) and whichever of the two Japanese tables' forms it takes
// (～ and 〜, － and −, ∥ and ‖, ￠ and ¢, — and ―, NEC's and IBM's codes of
// one sign).  Both the words and the text searched are folded to one form of
// each such character before they are compared: half-width katakana become
// full-width ones (a voiced or semi-voiced mark joins the kana before it),
// full-width ASCII becomes ASCII, each Windows form becomes the form JIS X
// 0208 names.  The full-width tilde and hyphen-minus fold to the wave dash and
// the minus sign, the forms their Shift_JIS code shares, not to ASCII.
//
// Folding keeps ASCII (CR, LF and NUL among it) as it is, so the search's own
// rules (case, a line end inside a match) work on the folded text alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/toolbox_types.h"

// The one form of the Unicode value c.
UInt32 FndLikUni(UInt32 c);

// A UTF-8 text folded.
std::string FndLikUtf(std::string_view utf8);

// Japanese text (Shift_JIS, as the Japanese text's table reads it) folded,
// fed in blocks cut anywhere: a lead byte or a half-width kana at a block's
// end waits for the next block (a mark after it may join it).  Start a text
// with a zeroed record.
struct FndLik {
    UInt8 held[2];
    UInt8 heldCount;
};

// The block folded, the bytes held from the block before in front: the
// block itself when it holds only ASCII and nothing is held, else the text
// made in *scratch.  With `last` nothing is held back.
std::string_view FndLikBlk(FndLik *fold, const char *block, size_t n, bool last, std::string *scratch);

// A whole Japanese text folded.
std::string FndLikSjs(std::string_view sjis);
