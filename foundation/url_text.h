// URLs in text: percent-decoding, and finding the first URL of a text for
// the read window.
#pragma once

#include "platform/toolbox_types.h"

// Undoes %XX escapes in place.  Only a "%" that is a character by itself
// starts an escape; a non-hex digit in it is read as 0, and a "%" too close
// to the end to carry two digits stays literal.  Stored text ends lines with
// CR, so an escaped LF becomes CR, unless it follows a CR and so completes a
// CR LF pair, which is kept.
void UrlDecPer(char *s);

// The first URL within text[0, length): the earliest of "http://",
// "mailto:" and "www."; with the setting urlMoreSchemes also "https://" and
// "ftp:" when they come earlier.  *urlLength receives the number of bytes from
// there on that may belong to a URL.  NULL (and 0) when there is none.
const char *UrlPic(const char *text, SInt32 length, UInt32 *urlLength);

// true for printable ASCII that can appear inside a URL in running text;
// blanks, controls, 8-bit bytes and the usual delimiters (< > [ ] ( ) ")
// end it.
Boolean UrlIss(UInt8 c);
