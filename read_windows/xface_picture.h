// The sender's face of an X-Face header: the printable value decoded with the
// face library into a 48 x 48 bitmap and inserted into a message pane as a
// picture.  Header values are outside input, so a value is decoded only when
// it is short, printable and the exact encoding of the face it decodes to.
#pragma once

#include "platform/text_engine/text_engine.h"

constexpr int kXfcSid = 48;                 // a face is kXfcSid x kXfcSid cells
constexpr int kXfcCel = kXfcSid * kXfcSid;  // cells, row-major
constexpr SInt32 kXfcValMax = 2048;         // longer values are never decoded

// Decodes a header value (folding blanks and line ends allowed) into cells
// (1 set, 0 clear).  False, cells untouched, for a value that is too long,
// holds a byte outside printable ASCII and blanks, overflows the decoder or
// is not the encoding the library would give the decoded face.
[[nodiscard]] bool WeeXfcDcd(const char *value, SInt32 length, UInt8 cells[kXfcCel]);

// Inserts the face of the value at the selection as a 48 x 48 'PICT' object,
// its set cells in the message-view colour of faces.  A value that does not
// decode inserts nothing and is not an error.  0; kErrMemory when the
// picture cannot be made or inserted.
[[nodiscard]] SInt16 WeeXFcIns(const char *value, SInt32 length, WEReference we);
