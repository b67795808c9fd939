// The text of an outgoing message: the body and then the footer, line by
// line in the wire form of the message's character set (US-ASCII as it is,
// ISO-8859-1 or UTF-8 quoted-printable, or ISO-2022-JP as it is or, for a
// text with a line too long for that, quoted-printable), tabs expanded when the
// preferences ask for it, leading dots doubled, every line ended by CR LF.
// Embedded-object markers never go out, and no line sent is longer than
// kBodLinMax octets.
#pragma once

#include "platform/windows/windows.h"
#include "store/composed_documents.h"

// Longest line sent, without its CR LF (RFC 5321).
constexpr SInt32 kBodLinMax = 998;

// The script of a text already made UTF-8 (a body with a stretch of the
// other script): it goes out in UTF-8 as it is.
constexpr SInt16 kBodSptUtf = 0x7E;

// How a text goes on the wire.
struct BodTxtFmt {
    SInt16 charset;    // kSndChrLtn, kSndChrJpn or kSndChrUtf (quoted-printable)
    Boolean eightBit;  // quoted-printable: Latin as ISO-8859-1, Japanese as ISO-2022-JP
    UInt8 expandTabs;  // 0: tabs stay
    UInt8 tabWidth;    // 0 expands nothing
    SInt16 script = -1;  // the text's: smRoman, smJapanese, kBodSptUtf, or -1 for the set-up's
    // Whether the text ends the message: its last line end then ends its last
    // line.  A body with the footer after it keeps the empty line the window
    // shows between them.
    Boolean last = true;
};

// The wire form of text[0, length): each piece between line ends (CR, LF or
// CR LF) is one line ending in CR LF; a line end that ends the text of the
// message (format->last) ends its last line (a text with or without it is
// sent alike), elsewhere it is followed by an empty line; an empty text is
// one empty line.  0x01 markers are dropped first.  A line
// of a 7-bit form too long for kBodLinMax octets is broken between characters
// (ISO-2022-JP back to ASCII before the break and on again after it); the
// sender picks quoted-printable for such a text (ThrBodTxtIssLng) so that
// this never has to happen.  0 or kErrMemory (*wire
// NULL).
[[nodiscard]] SInt16 ThrBodTxtWir(const char *text, SInt32 length, const BodTxtFmt *format, Handle *wire);

// Whether a line of the message's text (its body and footer) would be
// longer than kBodLinMax octets in the 7-bit form of `charset` (US-ASCII, or
// ISO-2022-JP), tabs expanded as the preferences ask.  Such a text goes
// quoted-printable in the same charset, so that its long lines arrive whole
// rather than broken where the receiver cannot join them again.
Boolean ThrBodTxtIssLng(const Weg *doc, SInt16 charset);

// Whether the message's text (its body and footer, Mac Roman) holds a
// character that ISO-8859-1 has no place for, so that it goes out in UTF-8.
// Never in a two-byte script, whose text is Shift_JIS.
Boolean ThrBodTxtIssUtf(const Weg *doc);

// The charset the text part goes in, from what the document asks
// (`charset`, FleWegAna's) and the scripts its body and footer are kept in
// (FleWegSptGet): a Japanese message, or a Roman set-up's message whose text
// holds Shift_JIS, in ISO-2022-JP when ASCII and JIS X 0208 hold all of its
// text (SjsTxtIssJis), else in UTF-8; a Roman message as ThrBodTxtIssUtf
// tells; a Japanese set-up's message with Latin chosen as asked.
SInt16 ThrBodTxtCst(const Weg *doc, SInt16 charset, Boolean eightBit);

// Sends the wire form of the text (kept in `script`; `last` when it ends the
// message) over the job's connection, with progress.  0, kErrMemory or the
// network's code.
[[nodiscard]] SInt16 ThrBodTxt(WindowRef window, const char *text, SInt32 length, SInt16 script, Boolean last);

// Sends the boundary line and the header of the text part (its content type
// and transfer encoding), then the empty line.  0 or the network's code.
[[nodiscard]] SInt16 ThrBodTxtHed(WindowRef window);

// The text part of the message: its header when the message is multipart,
// then the body's and the footer's texts (either element may be NULL).
// 0, kErrMemory or the network's code.
[[nodiscard]] SInt16 ThrCmdSndSmtBodTxt(WindowRef window, const WegEmt *body, const WegEmt *footer);
