// The header fields the program writes itself into an outgoing message: its
// date and Message-ID, X-Mailer, the MIME version, the content type and the
// transfer encoding.  Date, Message-ID and the
// multipart boundary come from one time stamp.
#pragma once

#include "foundation/dates_ids.h"
#include "store/composed_documents.h"

// Title kinds of the generated fields (contents: the kind + 1).
constexpr SInt16 kGenDate = 12;
constexpr SInt16 kGenMessageId = 20;
constexpr SInt16 kGenMimeVersion = 36;
constexpr SInt16 kGenContentType = 38;
constexpr SInt16 kGenEncoding = 40;
constexpr SInt16 kGenMailer = 50;
constexpr SInt16 kGenFromCts = 9;

// What the send job knows of the message.
struct GenMsg {
    Boolean attachments;  // the text holds attachments (empty files too)
    Boolean eightBit;     // the text holds bytes of 0x80 or more
    SInt16 charset;       // 1 Latin, 2 Japanese
    const char *mailer;   // the X-Mailer value; NULL or empty: no line
};

// The charset name of a text: "ISO-2022-JP" for charset 2, "ISO-8859-1" for
// an 8-bit charset 1, else "US-ASCII".
const char *ThrCmdSndChrNam(SInt16 charset, Boolean eightBit);
// Removes the generated fields (the first element of each of their kinds).
void ThrCmdSndHedDel(Weg *doc);
// Adds the generated fields with fresh values and sorts the document by
// kind; with attachments the boundary (kTxtBndMax bytes) is written to
// `boundary`, else it is made empty.  0 or 48.
SInt16 ThrCmdSndHed(Weg *doc, const GenMsg *msg, char *boundary);
// The domain of a From value for the Message-ID: the text after the first
// '@' up to the first byte that cannot be part of a domain, but only when
// such a byte follows; empty otherwise.  `domain` holds kTxtDomMax + 1 bytes.
void ThrCmdSndHedDom(const char *from, size_t length, char *domain);
