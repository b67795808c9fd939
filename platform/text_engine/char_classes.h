// Byte and character classes of the engine's text: Shift_JIS two-byte
// characters, blanks, word characters, and the Japanese line-breaking sets
// (characters no line may start with, opening brackets no line may end with).
#pragma once

#include <string>

#include "platform/toolbox_types.h"

bool WEIsLeadByte(UInt8 b);
// Text entering a field of one line (typed, pasted, dropped): each line
// break (CR or LF) becomes a blank, byte for byte, as a header's folded line
// reads on the wire (no second byte of a two-byte character is either, so
// lengths and style runs stay).  True when it changed anything.  Every field
// of one line, the engine's and the edit-text controls', keeps to this.
bool WELineBreaksToBlanks(std::string &bytes);
// The bytes of the character at `text[i]` of `count`: 2 for a lead byte with
// its second byte in the text, else 1.
int WECharLength(const UInt8 *text, SInt32 count, SInt32 i, bool twoByte);

// Classes for word selection: 0 a blank or punctuation (a word of its own),
// 1 letters and digits, 2 hiragana, 3 katakana, 4 kanji, 5 other two-byte.
int WEWordClass(const UInt8 *ch, int bytes);

// The line-breaking sets, for a two-byte character (first, second).
bool WEIsOpeningBracket(UInt8 first, UInt8 second);
bool WEIsClosingBracket(UInt8 first, UInt8 second);
bool WEIsNoLineStart(UInt8 first, UInt8 second);  // small kana, full stop and comma, ...
