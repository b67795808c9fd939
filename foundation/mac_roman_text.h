// Mac Roman, the program's own text in the Roman script, as Unicode: what
// tells whether a text has a place in ISO-8859-1, and its UTF-8 form for
// mail that needs more than ISO-8859-1 holds.
//
// Each byte is one character, read through the one table the text drawing,
// the clipboard and the PDF port read (platform/system/roman_text.h), so a
// character goes out as the one the window shows: 0xDB is the euro sign,
// and the codes the ISO-8859-1 table pairs with Latin-1 letters Mac Roman
// lacks are those letters (0xDE is Þ, 0xF0 ð).
#pragma once

#include <string>
#include <string_view>

#include "platform/toolbox_types.h"

// The Unicode value of a Mac Roman byte (bytes below 0x80 are ASCII).
UInt32 MacChrUni(UInt8 b);

// Whether every character of the Mac Roman text has a place in ISO-8859-1.
bool MacTxtIssLtn(std::string_view text);

// The Mac Roman text in UTF-8.
std::string MacTxtTooUtf(std::string_view text);

// Appends the Unicode value `c` (at most 0x10FFFF) in UTF-8.
void UtfPutUni(UInt32 c, std::string *out);
