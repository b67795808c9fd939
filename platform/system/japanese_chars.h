// The Japanese script's text (Shift_JIS) as Unicode: the one table that
// drawing, the clipboard, the PDF port, typing and the mail code read a
// character of Japanese text through, in both directions, so that a character
// is the same wherever it goes and comes back as the code point it came in as.
//
// The table is the Windows one (CP932, from iconv), except where it and the
// JIS X 0208 mapping that ISO-2022-JP readers use name a cell differently:
// those cells are read as JIS X 0208 names them (0x8160 is the wave dash
// U+301C, 0x817C the minus sign U+2212, 0x8191 the cent sign U+00A2, ...), so
// that a character sent in ISO-2022-JP arrives as the one the window shows.
// The Windows forms of those cells (U+FF5E, U+2225, U+FF0D, U+FFE0, U+FFE1)
// and the em dash U+2014 (which both tables would fold into the horizontal
// bar U+2015) keep codes of their own at the end of the user-defined area
// (0xF9F7-0xF9FC); U+FFE2 keeps the NEC-selected code 0xEEF9.  Before them
// (0xF9E7-0xF9F6) stand the signs Roman text gave up to the Latin-1 letters
// and no Japanese table holds (≤ ≥ ≈ ∏ ◊ ⁄ ﬁ ﬂ ı, the accents ˘ ˙ ˚ ˝ ˛ ˇ and
// the Apple logo), so that text typed or pasted with them has a script that
// keeps them.  These codes never go in ISO-2022-JP: text holding them is sent
// in UTF-8.
//
// A backslash is 0x5C and only a backslash.  A yen sign (U+00A5) is kept as
// the full-width yen sign 0x818F, and an overline (U+203E) as the full-width
// macron 0x8150: they come back as U+FFE5 and U+FFE3, still the sign shown.
// Duplicate codes of the Windows table (NEC's row 13 beside JIS X 0208, the
// IBM extension beside NEC's selection of it) read as their character; a
// character is written as its first code (JIS X 0208, then row 13, then
// NEC's selection, then the IBM extension).
#pragma once

#include <string>
#include <string_view>

#include "platform/toolbox_types.h"

// The Unicode value of the one-byte character b (ASCII, or a half-width
// katakana 0xA1-0xDF); 0 when b is no character by itself (a lead byte, 0x80,
// 0xA0, 0xFD-0xFF).
UInt32 JapaneseByteUnicode(UInt8 b);

// The Unicode value of the two-byte character lead, trail; 0 when the pair is
// no character.
UInt32 JapanesePairUnicode(UInt8 lead, UInt8 trail);

// The code of the Unicode value c in Japanese text: a byte (below 0x100) or
// a pair (lead << 8 | trail); -1 when the text has none.
int JapaneseUnicodeCode(UInt32 c);

// Japanese text in UTF-8.  A byte that begins no character (or a lead byte
// cut off by the end) becomes `bad`.
std::string JapaneseTextToUtf8(std::string_view text, std::string_view bad = "\xEF\xBF\xBD");

// UTF-8 in Japanese text.  A character without a code (or a byte of broken
// UTF-8) is left out, or written as `mark` when that is not empty; it is
// added to *lost (when given) in UTF-8, each once.
std::string JapaneseTextFromUtf8(std::string_view utf8, std::string *lost = nullptr, std::string_view mark = {});
