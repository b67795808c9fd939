// Small text routines shared by the store, the send job and the windows: hex
// digits, handle texts, blanks, recognisers, header parameters, size texts and
// the line ends of received text.
//
// Text is Mac Roman or Shift_JIS.  Routines that say "single-byte" ask the
// Script Manager (current script) whether a byte stands as a character of its
// own, so that a trail byte of a two-byte character never counts.
#pragma once

#include "platform/system/system.h"
#include "platform/toolbox_types.h"

// Whether the current script has two-byte (Shift_JIS) characters.
Boolean TxtScpTwoByte();

// The length of the character that starts at text[i] when the text is walked
// from a character boundary: 2 for a Shift_JIS lead byte with a byte after it
// (within length) in a two-byte script, else 1.  Walking a text this way
// gives the byte types CharacterByteType gives, in one pass.
inline SInt32 TxtChrLen(const char *text, SInt32 i, SInt32 length, Boolean twoByte)
{
    return twoByte && i + 1 < length && IsShiftJISLeadByte(UInt8(text[i])) ? 2 : 1;
}

// The byte written as two hexadecimal digits.  Either case is read; a
// character that is no hex digit is taken as 0 rather than refused.
UInt8 TxtDecHexTooChr(char first, char second);

// A four-character code spelt as 8 hex digits (most significant first), as
// settings texts store it; '????' if fewer than 8 characters are given.
OSType TxtDecHexTooOst(const char *s);

// Appends count bytes to a handle; 0, or kErrMemory when it cannot grow (the
// handle is then unchanged).  0 and nothing for a NULL handle.
[[nodiscard]] OSErr TxtHdlCat(Handle h, const void *bytes, SInt32 count);

// The handle's text as a C string in buffer, cut to size - 1 bytes.  A NULL
// pointer or a zero size leaves buffer untouched.
void TxtHdlTooTxt(char *buffer, Handle h, SInt32 size);

// Removes every byte 0x01 (the text view's embedded-object mark).
void TxtDelObj(Handle h);

// Replaces every byte of 0x80 or more by "?".
void TxtRep8bt(char *text, SInt32 length);

// Remove trailing, respectively leading, blanks (TABs stay); every blank and
// TAB.  NUL-terminated strings; NULL is accepted.
void TxtDelTalBlk(char *s);
void TxtDelHedBlk(char *s);
void TxtDelBlk(char *s);

// Replaces every single-byte blank or TAB of the handle's text by "_".
void TxtDelAdrBlk(Handle h);

// 1 when the string holds only blanks and TABs (also when empty or NULL).
Boolean TxtIssBlk(const char *s);
// 1 when the string holds a single-byte "@".
Boolean TxtIssAdr(const char *s);
// 1 when the string starts with "Re:" in any letter case.
Boolean TxtIssRee(const char *s);

// Finds c in the next count bytes.  With blanksOnly the search may cross only
// white space (blank, TAB, CR): any other byte first means "not found".
const char *TxtChr(const char *text, char c, SInt32 count, Boolean blanksOnly);

// The end of the line at start: a pointer to its CR, or NULL when the text
// (up to end) has none.  *length is the line's length either way.
const char *TxtGetLed(const char *start, const char *end, SInt32 *length);

// Picks the value of key= out of the first length bytes of a header text.
// The key is found ignoring ASCII case, never right after a letter (so "name"
// is not found inside "filename").  A quoted value gives *quoted = 1, *start
// after the opening quote and *end at the closing one (NULL when there is
// none); else *quoted = 0, *start at the first non-blank and *end at the next
// blank or CR, or the end of the text.  *start = *end = NULL when there is no
// such parameter.
void TxtPikNam(const char *text, const char *key, SInt32 length, const char **start, const char **end, Boolean *quoted);

// "%5ld" of a byte count up to 1024, "%5.1fK" of count / 1024 up to 1048576,
// "%5.1fM" of count / 1048576 above.  destination holds 16 bytes.  The
// count is unsigned, as the store's sizes are: a message over 2 GB is never
// shown negative.
void TxtFmtSiz(char *destination, UInt32 bytes);

// Line ends to CR in place: CR LF and every other LF become CR.  Answers the
// new length.
SInt32 TxtCrf(char *text, SInt32 length);

// Prepares the first length bytes of a server's reply in h for storing.  For
// a multi-line reply (dotTerminated) the closing "." line goes and dot
// stuffing is undone ("..x" -> ".x").  CR LF, or a LF alone (as some
// servers end their lines), ends a line: it becomes a single CR, and the text
// always ends with one.  A CR alone and a NUL become blanks (read as stored
// text, they would end a line or the text early).  h is then sized to fit: 0, or kErrMemory if resizing fails,
// leaving h as it was.
[[nodiscard]] OSErr TxtMgeInn(Handle h, SInt32 length, Boolean dotTerminated);
