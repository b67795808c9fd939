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
#include <vector>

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

// A whole Japanese text folded, with where each byte of the folded text
// came from: (*from)[k] is the offset in `sjis` of the character that gave
// folded byte k, and (*from)[folded size] is sjis.size(), so a match
// [a, b) of the folded text is the text's [from[a], from[b]).
std::string FndLikSjsMap(std::string_view sjis, std::vector<UInt32> *from);

// A word searched for in a text fed block by block (text_search.h), the
// characters drawn alike folded to one form in the word and in the text
// when they are Japanese.  Make one with FndLikWrdInt and begin each text
// with FndLikWrdNew.
struct FndLikWrd {
    std::string word;  // as searched: folded when Japanese
    UInt8 exact;       // ASCII case counts
    bool twoByte;      // the text is Japanese (Shift_JIS)
    FndLik fold;
    SInt16 matched;
    UInt16 skipped;
    std::string scratch;
};

// The word (NUL-terminated) for texts of one kind: `japaneseWord` when it
// is Japanese text, `japaneseText` when the texts are.
void FndLikWrdInt(FndLikWrd *search, const char *word, bool japaneseWord, bool japaneseText, UInt8 exact);
// A new text begins (or a block could not be read: the search starts afresh
// after it).
void FndLikWrdNew(FndLikWrd *search);
// The next block of the text; `last` for its last block.  True once the
// whole word is matched (an empty word matches nothing).
bool FndLikWrdBlk(FndLikWrd *search, const char *block, size_t n, bool last);
// Whether the whole text holds the word.
bool FndLikWrdHas(FndLikWrd *search, std::string_view text);
