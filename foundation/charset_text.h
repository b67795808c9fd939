// Text in the other charsets of mail (UTF-8, and whatever else the C
// library's iconv reads: windows-1252, ISO-8859-15, GB2312, Big5, EUC-KR,
// KOI8-R, ...) made into the program's own text: Shift_JIS in a Japanese
// set-up, Mac Roman otherwise; or into UTF-8 where the real characters must
// survive (a file name neither of those holds).
//
// A character the program's text cannot hold becomes one replacement (the
// geta mark 0x81 0xAC in Shift_JIS, "?" in Mac Roman); so does each invalid
// sequence of the input (for UTF-8, each maximal invalid subpart, as Unicode
// recommends).  Shift_JIS output is what the same text sent in ISO-2022-JP
// gives: the IBM extension characters come out as their NEC-selected twins,
// and every character is written as the one table of Japanese text
// (platform/system/japanese_chars.h) writes it, so that it comes back out as
// the code point it came in as (a yen sign as the full-width one).
//
// The routines keep lookup tables that they fill from iconv as characters are
// met; they are meant for the program's one thread of control.
#pragma once

#include <cstddef>
#include <string>

#include "platform/toolbox_types.h"

// The program's text a conversion writes.
enum : SInt16 {
    kChsTgtMac = 0,  // Mac Roman
    kChsTgtSjs = 1,  // Shift_JIS
    kChsTgtUtf = 2,  // UTF-8: the text's real form, for what leaves the program (a file's name)
};

// One text being converted, piece by piece.
struct ChsCnv;

// Opens a conversion from the charset name[0, length) (as mail writes it,
// case ignored) to the program's text `target`.  NULL when the name is no
// charset iconv knows, or one that is not safe to hand it (a name holds only
// letters, digits and ".:_-", at most 40 of them).  UTF-8 is always known.
ChsCnv *ChsCnvOpn(const char *name, SInt32 length, SInt16 target);

// Converts in[0, n) and appends the result to *out.  Bytes at the end that
// begin a character are kept for the next call, so a text may arrive in
// pieces cut anywhere.
void ChsCnvRun(ChsCnv *cnv, const char *in, size_t n, std::string *out);

// Ends a line or the text: kept bytes (a character cut off) become one
// replacement.  The state of a charset with shifts (ISO-2022-KR, UTF-7)
// goes on into the next piece, as its designations hold for the whole text.
void ChsCnvEnd(ChsCnv *cnv, std::string *out);

void ChsCnvCls(ChsCnv *cnv);

// Converts a whole text at once (ChsCnvOpn, Run, End, Cls).  False, with
// *out unchanged, when the charset is not known.
[[nodiscard]] bool ChsCnvAll(const char *name, SInt32 length, SInt16 target, const char *in, size_t n, std::string *out);

// The other way: the program's text `source` (kChsTgtMac or kChsTgtSjs)
// in[0, n) in the charset name[0, length), appended to *out; a character
// that charset lacks becomes "?".  For a text the program converted as it
// came in, this gives back the bytes it came in.  False, with *out
// unchanged, when the name is no charset iconv writes.
[[nodiscard]] bool ChsCnvBck(const char *name, SInt32 length, SInt16 source, const char *in, size_t n,
                             std::string *out);

// Appends the character with the Unicode value `c` in the program's text
// (its replacement when the text has no such character).
void ChsPutUni(UInt32 c, SInt16 target, std::string *out);

// Whether name[0, length) names UTF-8.
bool ChsIsUtf8(const char *name, SInt32 length);

// Whether text[0, n) is UTF-8 with more than ASCII in it: every byte of 0x80
// or more belongs to a whole character.
bool ChsTxtIssUtf8(const char *text, size_t n);

// Which of the program's two texts holds more of a UTF-8 text: its
// characters that Shift_JIS holds and Mac Roman does not, and those Mac
// Roman holds and Shift_JIS does not.  Fed in pieces cut anywhere; a
// sequence that is no character counts for neither, only in `bad`.
struct ChsU8Tly {
    UInt32 sjsOnly;
    UInt32 macOnly;
    UInt32 bad;
    UInt8 keep[4];  // the start of a character cut off by the last piece
    UInt8 kept;
};
void ChsU8TlyRun(ChsU8Tly *tally, const char *in, size_t n);
// Whether the text is better kept in Shift_JIS: it has characters only
// Shift_JIS holds, more of them than those only Mac Roman holds.
bool ChsU8TlyIssSjs(const ChsU8Tly *tally);
