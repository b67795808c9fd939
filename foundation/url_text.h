// URLs in text: percent-decoding, and finding the first URL of a text for
// the read window.
#pragma once

#include "platform/toolbox_types.h"

// Percent-decoding in place of a NUL-terminated string: a single-byte "%" and
// the two characters after it become one byte (hex digits in either case,
// anything else counts as 0); a decoded LF becomes CR unless a CR was written
// just before it.  A "%" with fewer than two characters after it is copied as
// it is.  The result is NUL-terminated.
void UrlDecPer(char *s);

// The first URL within text[0, length): the earliest of "http://" and
// "mailto:", else "www."; with the setting urlMoreSchemes also "https://" and
// "ftp:" when they come earlier.  *urlLength receives the number of bytes from
// there on that may belong to a URL.  NULL (and 0) when there is none.
const char *UrlPic(const char *text, SInt32 length, UInt32 *urlLength);

// Whether a byte may be part of a URL: 33 to 126 except < > [ ] ( ) and the
// double quote.
Boolean UrlIss(UInt8 c);
