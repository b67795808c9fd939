// Header fields the user never types but every outgoing message needs (the
// date, its id, the mailer's name, the MIME version and the content fields).
// One time stamp feeds the date, the id and the boundary, so they agree and
// two messages never share an id.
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
    Boolean eightBit;     // the text goes quoted-printable (Latin: as ISO-8859-1)
    SInt16 charset;       // 1 Latin, 2 Japanese, 3 UTF-8 (8-bit as well)
    const char *mailer;   // the X-Mailer value; NULL or empty: no line
};

// The charset name of a text: "ISO-2022-JP" for charset 2, "UTF-8" for 3,
// "ISO-8859-1" for an 8-bit charset 1, else "US-ASCII".
const char *ThrCmdSndChrNam(SInt16 charset, Boolean eightBit);
// Removes the generated fields (the first element of each of their kinds).
void ThrCmdSndHedDel(Weg *doc);
// Puts freshly made values of those fields into the document, then restores
// the document's order.  With attachments the boundary (kTxtBndMax bytes)
// goes to `boundary` for the body writer; without, `boundary` is emptied.
// 0 or kErrMemory.
[[nodiscard]] SInt16 ThrCmdSndHed(Weg *doc, const GenMsg *msg, char *boundary);
// The domain of a From value for the Message-ID: the text after the first
// '@' up to the first byte that cannot be part of a domain, but only when
// such a byte follows; empty otherwise.  `domain` holds kTxtDomMax + 1 bytes.
void ThrCmdSndHedDom(const char *from, size_t length, char *domain);
