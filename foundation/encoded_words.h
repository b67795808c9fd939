// Encoded words of header text (RFC 2047): decoding in place, and the header
// encoder of outgoing mail (ISO-2022-JP B words, ISO-8859-1 Q words).
//
// Header text is NUL-terminated in addition to its length; the routines never
// look beyond the length.
#pragma once

#include "platform/toolbox_types.h"

// Longest encoded word written, "=?" through "?=" (RFC 2047).
constexpr SInt32 kMimWrdMax = 75;

// One encoded word as it stands in header text: "=?" charset "?" B or Q "?"
// payload "?=".  The payload holds no "?", blank or control byte, so a word
// that is cut off or broken by a blank is no word.
struct MimWrd {
    const char *charset;  // as written, without a "*language" suffix
    SInt32 charsetLength;
    bool base64;  // B, else Q
    const char *payload;
    SInt32 payloadLength;
    SInt32 length;  // of the whole word, "=?" through "?="
};

// Whether text[0, length) begins with a whole encoded word; fills *word.
bool MimWrdPrs(const char *text, SInt32 length, MimWrd *word);

// Decodes a word's payload into out, which may lie at or before the word
// itself (the result is never longer than the word).  A character outside
// the base64 alphabet in a B payload is skipped; "=" ends the payload, and a
// last group cut short is decoded as if its padding were there.  Answers the
// number of bytes written.
SInt32 MimWrdDec(const MimWrd *word, char *out);

// Decodes in place every encoded word of text[0, length) that begins with
// `opener` (the whole opener with charset and encoding, e.g.
// "=?ISO-2022-JP?B?"; found ignoring ASCII case).  The decoded bytes replace
// the word and the text after it moves up; white space that only separates
// two such words is removed with them, so a character split across two words
// comes together again.  A word that is not whole (no "?=", or a blank before
// it) stays as it is and the words after it are still decoded.  The text is
// NUL-terminated at its new length when anything was decoded.  Answers the
// new length.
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
