// Shift_JIS, the program's own text in the Japanese script, as Unicode and
// as ISO-2022-JP holds it: what tells whether outgoing Japanese text can go
// in ISO-2022-JP, and its UTF-8 form for the text that cannot (half-width
// katakana, NEC's row 13, the IBM extension kanji) and for other programs.
//
// Characters are read through the one table the text drawing and the
// clipboard read them with (platform/system/japanese_chars.h), so what goes
// out in UTF-8 is what the window shows, and what ISO-2022-JP carries reads
// as the same character.
#pragma once

#include <string>
#include <string_view>

#include "platform/toolbox_types.h"

// Whether ISO-2022-JP, that is ASCII and JIS X 0208, holds every character
// of the Shift_JIS text.  An IBM extension character counts as its
// NEC-selected twin (KnjIbmTwn), which is what goes out for it.  Half-width
// katakana, row 13, rows 85-94 (NEC's IBM kanji and user-defined ones), the
// empty cells of JIS X 0208 and bytes that are no Shift_JIS character make
// it false.
bool SjsTxtIssJis(std::string_view text);

// The Shift_JIS text in UTF-8.  A byte that begins no character becomes
// U+FFFD.
std::string SjsTxtTooUtf(std::string_view text);

// The UTF-8 text in Shift_JIS.  A character Shift_JIS has no code
// for, and a byte that begins no UTF-8 character, becomes "?"; each such
// character (its UTF-8 bytes) is appended to *lost, when given, once.
std::string UtfTxtTooSjs(std::string_view utf8, std::string *lost = nullptr);

// The Mac Roman text in Shift_JIS, as UtfTxtTooSjs does the same text.
std::string MacTxtTooSjs(std::string_view text, std::string *lost = nullptr);

// The Shift_JIS text in Mac Roman: ASCII stays, and each other character is
// "?" (appended to *lost, when given, in UTF-8, once) unless Mac Roman has
// it.
std::string SjsTxtTooMac(std::string_view text, std::string *lost = nullptr);
