// Small text routines shared by the store, the send job and the windows: hex
// digits, handle texts, blanks, recognisers, header parameters, size texts and
// the line ends of received text.
//
// Text is Mac Roman or Shift_JIS.  Routines that say "single-byte" ask the
// Script Manager (current script) whether a byte stands as a character of its
// own, so that a trail byte of a two-byte character never counts.
#pragma once

#include "platform/system/script.h"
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

// Two hex digits ("0".."9", "A".."F", "a".."f"; any other character counts
// as 0) to a byte: first * 16 + second.
UInt8 TxtDecHexTooChr(char first, char second);

// The first 8 characters as four hex pairs, high byte first; '????' when the
// string is NULL or shorter than 8.
OSType TxtDecHexTooOst(const char *s);

// Appends count bytes to a handle; 0, or kErrMemory when it cannot grow (the
// handle is then unchanged).  0 and nothing for a NULL handle.
OSErr TxtHdlCat(Handle h, const void *bytes, SInt32 count);

// Copies at most size - 1 bytes of the handle into buffer and terminates it.
// Nothing when either is NULL or size is 0.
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

// The first byte c within count bytes, or NULL; with blanksOnly nonzero, NULL
// as soon as a byte other than blank, TAB or CR comes before it.
const char *TxtChr(const char *text, char c, SInt32 count, Boolean blanksOnly);

// The CR that ends the line beginning at start, NULL when none comes before
// end; *length = the bytes before it (before end when there is none).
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
// "%5.1fM" of count / 1048576 above.  destination holds 16 bytes.
void TxtFmtSiz(char *destination, SInt32 bytes);

// Line ends to CR in place: CR LF and every other LF become CR.  Answers the
// new length.
SInt32 TxtCrf(char *text, SInt32 length);

// Turns the first length bytes of a received server reply held in the handle
// into stored text: with dotTerminated, a final "." CR LF is removed and a
// leading dot of every line that begins with ".." is dropped; each CR LF
// becomes CR; a text that does not end with CR gets one.  The handle is
// resized to the result: 0, or kErrMemory when that fails (the handle
// unchanged).
OSErr TxtMgeInn(Handle h, SInt32 length, Boolean dotTerminated);
