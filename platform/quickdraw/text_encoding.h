// Reading the bytes of text in a font's script as characters: Roman text
// (platform/system/roman_text.h), or Shift_JIS (decoded as CP932) for
// Japanese fonts.  Used only to find glyphs (not for use outside
// platform/quickdraw).
#pragma once

#include "platform/toolbox_types.h"

// One character of the text: its Unicode value (0 for a byte that stands for
// no character: a control byte, an undefined byte, or a lead byte without its
// second byte) and the number of bytes it takes (1 or 2).
struct QDTextChar {
    UInt32 codepoint;
    int bytes;
};

// The character starting at text[i] of a text of `count` bytes.
QDTextChar QDNextChar(const UInt8 *text, long count, long i, bool japanese);
