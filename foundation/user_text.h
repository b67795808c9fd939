// Text leaving the program for the user's own files (Save As Text): the
// program's text (Mac Roman, or Shift_JIS in a Japanese set-up, with CR line
// ends) made into the user's encoding with LF line ends, as every other
// program on the desktop reads a text file.
//
// The user's encoding is the codeset the locale names (LC_ALL, else
// LC_CTYPE, else LANG: "ja_JP.eucJP" gives EUC-JP); UTF-8 when it names none,
// names plain ASCII, or names one iconv cannot write.  A character the
// user's encoding has no form for becomes "?", and so does each byte that is
// no character of the program's text.
#pragma once

#include <cstddef>
#include <string>

#include "platform/toolbox_types.h"

// One text being converted, piece by piece.
struct UsrTxt;

// What a text to convert is written in: the program's two texts,
// ISO-8859-1, which the store keeps a message's body in when it came so, and
// UTF-8 (a file's real name, a text read straight from its own charset).
enum : SInt16 {
    kUsrTxtMac = 0,
    kUsrTxtSjs = 1,
    kUsrTxtLtn = 2,
    kUsrTxtUtf = 3,
};

// Opens a conversion from that text.  NULL when iconv can read it neither
// into the user's encoding nor into UTF-8, or without memory.
UsrTxt *UsrTxtOpn(SInt16 source);
// Converts in[0, n) and appends the result to *out.  A CR, or a CR LF pair,
// becomes LF; bytes at the end that begin a character wait for the next call.
void UsrTxtRun(UsrTxt *cnv, const char *in, size_t n, std::string *out);
// Ends the text: a character cut off becomes "?".
void UsrTxtEnd(UsrTxt *cnv, std::string *out);
void UsrTxtCls(UsrTxt *cnv);

// The user's encoding as iconv names it ("UTF-8" by default).
std::string UsrTxtCst();
