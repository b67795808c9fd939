// The Roman script's text as Unicode: the one table that drawing, the
// clipboard, the PDF port, typing and the mail code read a byte of Roman text
// through, so that a byte is the same character wherever it goes.
//
// A byte is one character: ASCII below 0x80, Mac Roman above, except for the
// twenty codes that the program's ISO-8859-1 table (resources/latin1_tables)
// pairs with a Latin-1 or Windows-1252 letter or sign that Mac Roman lacks.
// Those bytes are what Latin-1 mail is kept as, so they stand for their
// partners: 0xDE is Þ, 0xF0 ð, 0xFF Ý, 0xBD ½, 0xDF ¤, 0xB6 Š.  The Mac Roman
// characters those codes had (ﬁ, ﬂ, π, Ω, ≤, ≠, the Apple logo, the accents
// ˘ ˙ ˚ ˝ ˛ ˇ, ...) have no code in Roman text.  The five codes paired with
// C1 control codes keep their Mac Roman signs (∞ ∑ ∫ √ ∆).
#pragma once

#include <string>
#include <string_view>

#include "platform/toolbox_types.h"

// The Unicode value of a byte of Roman text (bytes below 0x80 are ASCII).
UInt32 RomanCharUnicode(UInt8 b);

// The byte of Roman text for the Unicode value `c`; -1 when it has none.
// U+2206 (increment) is also taken for 0xC6, which shows the Greek capital
// delta.
int RomanUnicodeByte(UInt32 c);

// Roman text in UTF-8.
std::string RomanTextToUtf8(std::string_view text);

// UTF-8 in Roman text.  A character without a code (or a byte of broken
// UTF-8) is left out, or written as `mark` when that is not 0; it is added to
// *lost (when given) in UTF-8, each once.
std::string RomanTextFromUtf8(std::string_view utf8, std::string *lost = nullptr, char mark = 0);

// The Unicode value of the UTF-8 character of `n` bytes at text[i] (n from
// Utf8CharacterLength; a lone byte of 0x80 or more answers 0xFFFD).
UInt32 Utf8CharacterValue(std::string_view text, size_t i, size_t n);

// Appends the UTF-8 character `c` to the list `list` unless it holds it
// already (as a whole character).
void Utf8AddOnce(std::string_view c, std::string *list);
