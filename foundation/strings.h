// NUL-terminated strings, the program's own form of text (Mac Roman or
// Shift_JIS): length, copy, search, comparison and in-place editing.
//
// Every routine works byte by byte, except those whose names end in Sgl: they
// count a byte only when the Script Manager calls it a single-byte character
// in the current script, judging from the start of the text given, so that a
// search never stops on the second byte of a two-byte character.
// Wherever case is ignored, only A-Z and a-z fold into each other.
#pragma once

#include "platform/toolbox_types.h"

// The length; 0 for NULL.
UInt32 PavStdStrLen(const char *s);

// Copies src with its NUL.  Nothing when either is NULL.  No bound: the
// caller provides the room.
void PavStdStrCpy(char *dst, const char *src);

// Copies at most size - 1 bytes of src and terminates dst.  Nothing when any
// argument is NULL or 0.  Byte-wise: may cut a two-byte character.
void PavStdStrCpySiz(char *dst, const char *src, UInt32 size);

// Appends src to dst.  Nothing when either is NULL.  No bound.
void PavStdStrCat(char *dst, const char *src);

// The index of the first byte equal to c; 0 when there is none or s is NULL
// (so 0 is ambiguous).
UInt32 PavStdStrIdx(const char *s, char c);

// The first byte equal to c, or NULL (also for a NULL string).
char *PavStdStrChr(const char *s, char c);
// The same, counting only single-byte characters (a second byte equal to c is
// passed over).
char *PavStdStrChrSgl(const char *s, char c);

// The first c among the first n bytes, stopping at the NUL; NULL when n is 0
// or s is NULL.
char *PavStdStrChrSiz(const char *s, char c, UInt32 n);
char *PavStdStrChrSizSgl(const char *s, char c, UInt32 n);

// The last c among the first n bytes (n at most the string's length).  NULL
// when there is none, and when a NUL lies among the first n bytes (the scan
// back from byte n - 1 meets the end of the string first; nothing beyond it is
// read).
char *PavStdStrChrRevSiz(const char *s, char c, UInt32 n);
char *PavStdStrChrRevSizSgl(const char *s, char c, UInt32 n);

// Byte-wise comparison; at the first difference the difference of the two
// bytes taken as signed chars.  NULL sorts first: (NULL, NULL) 0, (NULL, s)
// -1, (s, NULL) 1.
SInt32 PavStdStrCmp(const char *a, const char *b);

// Comparison ignoring ASCII case: at the first pair that does not match, the
// difference of the two bytes as unsigned bytes (not folded); 0 when both end
// together, and when either is NULL.
SInt32 PavStdStrCmpIsv(const char *a, const char *b);

// As PavStdStrCmpIsv over at most n characters: 0 after n matching
// characters, when both end together before that, when n is 0, or when either
// is NULL.  With n the length of b: whether a begins with b.
SInt32 PavStdStrCmpIsvPat(const char *a, const char *b, UInt32 n);

// As PavStdStrCmpIsvPat for a text a of aLength bytes that need not be
// NUL-terminated: 0 also once aLength + 1 characters have matched.  The byte
// a[aLength] (the NUL or line end after the text) takes part, so a pattern
// longer than the text does not match; nothing after it is read.
SInt32 PavStdStrCmpIsvSizPat(const char *a, const char *b, UInt32 aLength, UInt32 n);

// The first occurrence of sub; s itself when sub is empty; NULL when either is
// NULL or there is none.
char *PavStdStrStr(const char *s, const char *sub);
// The first occurrence that lies wholly within the first n bytes of s (the
// scan also stops at the NUL); s when sub is empty.
char *PavStdStrStrSiz(const char *s, const char *sub, UInt32 n);
// The same two ignoring ASCII case.
char *PavStdStrStrIsv(const char *s, const char *sub);
char *PavStdStrStrIsvSiz(const char *s, const char *sub, UInt32 n);

// a-z to A-Z in place (A-Z to a-z for Lwr); with skipQuoted nonzero, letters
// between a double quote and the next are left alone.  Nothing for NULL.
void PavStrTooUpr(char *s, UInt8 skipQuoted);
void PavStrTooLwr(char *s, UInt8 skipQuoted);

// Collapses every run of two or more c into one, in place; the new length
// (0 for NULL or an empty string).
UInt32 PavStrUnqChr(char *s, char c);

// Replaces every byte equal to from by to within the first n bytes, stopping
// at the NUL.  Nothing for NULL.
void PavStrRplChr(char *s, UInt32 n, char from, char to);

// Removes every byte equal to c, in place; the new length; 0 for NULL.
UInt32 PavStrDelChr(char *s, char c);

// A malloc'ed copy; NULL for NULL or when out of memory.
char *PavStrCpy(const char *s);

// A malloc'ed copy of the handle's bytes with a NUL added; NULL for NULL or
// when out of memory.
char *PavStrCpyHdl(Handle h);
