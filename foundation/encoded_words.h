// Encoded words of header text (RFC 2047): decoding in place, and the header
// encoder of outgoing mail (ISO-2022-JP B words, ISO-8859-1 Q words).
//
// Header text is NUL-terminated in addition to its length; the routines never
// look beyond the length.
#pragma once

#include "platform/toolbox_types.h"

// Longest encoded word written, "=?" through "?=" (RFC 2047).
constexpr SInt32 kMimWrdMax = 75;

// Decodes in place every encoded word of text[0, length) that begins with
// `opener` (the whole opener with charset and encoding, e.g.
// "=?ISO-2022-JP?B?"; found ignoring ASCII case) and ends at the next "?=".
// The decoded bytes replace the word and the text after it moves up; white
// space between two words stays.  A B word with a character outside the
// base64 alphabet decodes to nothing; a word without its "?=" stays as it is,
// and so do the words after it.  The text is NUL-terminated at its new length
// when anything was decoded.  Answers the new length.
SInt32 MimDecHedB64(char *text, SInt32 length, const char *opener, SInt32 openerLength);

// The same for Q words: every "_" of the payload is a blank and the rest is
// quoted-printable, so an escaped underscore (=5F) stays an underscore.
SInt32 MimDecHedQup(char *text, SInt32 length, const char *opener, SInt32 openerLength);

// Header encoder kinds.
enum : SInt16 {
    kMimEncJis = 0,    // ISO-2022-JP runs as B words, folded when asked
    kMimEncLatin = 1,  // Mac Roman 8-bit spans as ISO-8859-1 Q words
};

// Encodes a header value for sending.  Folds are written as a single CR, which
// the header writer turns into a line break and a continuation blank.
//  kind 0: every ESC $ B .. ESC ( B run of the (ISO-2022-JP) value becomes
//          "=?ISO-2022-JP?B?...?="; with fold nonzero, folds before a plain
//          part or a word that would pass the line's end, and splits a long
//          run into several words between two-byte characters.
//  kind 1: on each CR-separated line, the span from the first to the last
//          byte of 0x80 or more, mapped from Mac Roman to ISO-8859-1, becomes
//          Q words of at most 75 characters (split by a fold, never a soft
//          break); only letters, digits and "!*+-/" stand as they are, a blank
//          becomes "_", every other byte "=XX".  fold is ignored.
//  other:  writes nothing and answers length.
// destination needs 20 bytes per source byte.  Answers the bytes written.
SInt32 MimEncHed(char *destination, const char *source, SInt32 length, SInt16 kind, UInt8 fold);
