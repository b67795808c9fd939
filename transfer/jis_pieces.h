// ISO-2022-JP text for outgoing mail: made from the program's Shift_JIS, and
// cut (it, or UTF-8 text) into pieces that each stand alone, for the places
// where outgoing mail must split it: long body lines, encoded words of a
// header, continuations of an RFC 2231 parameter.
#pragma once

#include <string>
#include <vector>

// Shift_JIS text (with the extensions the input methods type: NEC's row 13
// and the IBM extension characters) as ISO-2022-JP ending in ASCII.  An IBM
// extension character goes as its NEC-selected twin, which the usual
// converters read back as the same character; half-width katakana,
// user-defined characters and stray 8-bit bytes become "?".
std::string JisFromSjs(const std::string &sjis);

// The room a run of bytes takes where the pieces go (its length, or the
// length of its encoded form).
using JisCst = size_t (*)(const std::string &bytes);
inline size_t JisCstLen(const std::string &bytes) { return bytes.size(); }

// Cuts `jis` into pieces of at most `limit` (the first at most `first`) by
// `cost`.  No piece splits an escape sequence or a two-byte character, and
// a piece that ends inside a two-byte run leaves it with ESC ( B, the next
// one entering it again with ESC $ B, so that each piece decodes alone.
// Text without escapes is cut between bytes, never inside a whole UTF-8
// sequence (in one-byte text that at most keeps a few bytes together).  A
// text that fits is one piece.
std::vector<std::string> JisCut(const std::string &jis, size_t first, size_t limit, JisCst cost);
