// Single-part text bodies sent in base64 or quoted-printable.  The store
// keeps such a body decoded, so that it reads, searches and converts by its
// charset as text: received mail is decoded before it is filed
// (store/incorporation.h), imported mail message by message as the mail file
// is read (store/message_parser.h).  The header stays as it came; the read
// window knows that a message's own text is kept decoded.
#pragma once

#include <string>

#include "foundation/file_streams.h"
#include "platform/toolbox_types.h"

// The content type and transfer encoding of the header of a message stream
// (a file or memory; a separator line before the header is passed over like
// any other line), and where the body starts; the stream is rewound to its
// start for the parser.  0, kErrMemory, or kErrOpenRead when it cannot be
// rewound.
[[nodiscard]] SInt16 FleMsgBdyScnHed(PavFio *fio, SInt16 *type, SInt16 *encoding, UInt32 *bodyStart);

// Whether a message of this content type and transfer encoding has a body
// the store keeps decoded: text (or a forwarded message) in base64 or
// quoted-printable.
bool FleMsgBdyDecIss(SInt16 type, SInt16 encoding);

// The message with its text body decoded, in place: the header as it came,
// the blank lines that open the body, then the decoded body with CR lines.
void FleMsgBdyDec(std::string *message, SInt16 encoding, UInt32 bodyStart);

// The same from one stream into another, a bounded amount in memory at a
// time (a piece of the body and what carries over to the next; a message too
// large for memory is filed so): the first bodyStart bytes of `src` as they
// came, then its body decoded with CR lines, exactly as FleMsgBdyDec makes
// it.  0, kErrRead when `src` cannot be read, kErrWrite when `dst` cannot be
// written, kErrMemory.
[[nodiscard]] SInt16 FleMsgBdyDecFio(PavFio *src, PavFio *dst, SInt16 encoding, UInt32 bodyStart);
