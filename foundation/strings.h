// Text inside the program is a NUL-ended byte string in Mac Roman or
// Shift_JIS.  These helpers measure, copy, search, compare and edit such
// strings in place.
//
// They look at single bytes.  The ...Sgl variants are for Japanese text: they
// ask the Script Manager, reading from the given start, whether a byte is a
// character of its own, so a match can never land inside a two-byte
// character.  Case-blind routines fold ASCII letters only.
#pragma once

#include "platform/toolbox_types.h"

// The length; 0 for NULL.
UInt32 PavStdStrLen(const char *s);

// strcpy: src and its terminator go to dst, which must be large enough (no
// size is known here).  A NULL argument makes it do nothing.
void PavStdStrCpy(char *dst, const char *src);

// Bounded copy: dst gets at most size - 1 bytes and always its terminator.
// Does nothing for a NULL pointer or a zero size.  The cut is by bytes, so a
// two-byte character at the end can be split.
void PavStdStrCpySiz(char *dst, const char *src, UInt32 size);

// Appends src to dst.  Nothing when either is NULL.  No bound.
void PavStdStrCat(char *dst, const char *src);

// Where c first occurs in s.  0 also means "not found" (and NULL s): callers
// that care about position 0 must test that byte themselves.
UInt32 PavStdStrIdx(const char *s, char c);

// The first byte equal to c, or NULL (also for a NULL string).
char *PavStdStrChr(const char *s, char c);
// The same, counting only single-byte characters (a second byte equal to c is
// passed over).
char *PavStdStrChrSgl(const char *s, char c);

// Like PavStdStrChr, but looking at no more than n bytes and never past the
// terminator.  NULL for a NULL s, for n == 0 and when c is not found.
char *PavStdStrChrSiz(const char *s, char c, UInt32 n);
char *PavStdStrChrSizSgl(const char *s, char c, UInt32 n);

// The last c among the first n bytes (n at most the string's length).  NULL
// when there is none, and when a NUL lies among the first n bytes (the scan
// back from byte n - 1 meets the end of the string first; nothing beyond it is
// read).
char *PavStdStrChrRevSiz(const char *s, char c, UInt32 n);
char *PavStdStrChrRevSizSgl(const char *s, char c, UInt32 n);

// strcmp-like: the result is the signed-char difference of the first pair of
// bytes that differ.  A NULL string is smaller than any other; two NULLs are
// equal.
SInt32 PavStdStrCmp(const char *a, const char *b);

// Case-blind comparison.  On a mismatch the answer is the difference of the
// original (unfolded) bytes read as unsigned; equal strings answer 0, and so
// does a NULL argument.
SInt32 PavStdStrCmpIsv(const char *a, const char *b);

// PavStdStrCmpIsv limited to the first n characters: 0 once n of them agree
// (or the strings end together sooner, or n is 0, or a pointer is NULL).
// Passing strlen(b) as n tests whether a starts with b.
SInt32 PavStdStrCmpIsvPat(const char *a, const char *b, UInt32 n);

// The prefix test for a text that is not NUL-ended (a line in a buffer): a
// holds aLength bytes and the byte just after them (its terminator or line
// end) is compared too, so a pattern longer than the text never matches.
// Reading stops at a[aLength].
SInt32 PavStdStrCmpIsvSizPat(const char *a, const char *b, UInt32 aLength, UInt32 n);

// strstr: where sub first appears in s (s for an empty sub); NULL when it
// does not appear or an argument is NULL.
char *PavStdStrStr(const char *s, const char *sub);
// The same, but a match must end within the first n bytes of s (and before
// its terminator).
char *PavStdStrStrSiz(const char *s, const char *sub, UInt32 n);
// The same two ignoring ASCII case.
char *PavStdStrStrIsv(const char *s, const char *sub);
char *PavStdStrStrIsvSiz(const char *s, const char *sub, UInt32 n);

// Changes the case of ASCII letters in place (upper for Upr, lower for Lwr).
// skipQuoted keeps quoted text ("...") as it is.  NULL is ignored.
void PavStrTooUpr(char *s, UInt8 skipQuoted);
void PavStrTooLwr(char *s, UInt8 skipQuoted);

// Squeezes repeated c bytes down to a single one, in place, and returns the
// resulting length (0 for NULL).
UInt32 PavStrUnqChr(char *s, char c);

// Turns each `from` byte into `to`, looking at no more than n bytes and not
// past the terminator.  NULL is ignored.
void PavStrRplChr(char *s, UInt32 n, char from, char to);

// Drops all c bytes from s in place and returns the length left (0 for
// NULL).
UInt32 PavStrDelChr(char *s, char c);

// strdup with malloc; NULL when given NULL or when memory runs out.
char *PavStrCpy(const char *s);

// The handle's bytes as a new malloc'ed C string (a terminator is appended).
// NULL when given NULL or when memory runs out.
char *PavStrCpyHdl(Handle h);
