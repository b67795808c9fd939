// The body a patched message is stored with.  The pane shows the message's
// text parts as text and every other part as a placard; the edited pane is
// laid back over the original structure: each text part is written in its
// declared transfer encoding and charset, every placard keeps its whole
// part as received, every multipart keeps its boundary, preamble and end,
// and a text typed after a placard becomes a text part of its own.
#pragma once

#include <string>

#include "platform/text_engine/text_engine.h"

// Builds the stored body for the pane's text and placards from the message's
// own header (its MIME fields, the store's separator line left out) and its
// stored body.  *placards is set when a placard was written.  0, or
// kErrMemory.
[[nodiscard]] SInt16 WinRedPchBodBld(const char *header, UInt32 headerLength, const char *body, UInt32 bodyLength,
                                     WEReference pane, std::string *out, UInt8 *placards);

// A text in the program's text (Shift_JIS in a Japanese setup, else Mac
// Roman, CR line ends) as a part's body: in the charset (kCst*, with the
// name for other charsets) and the transfer encoding (kTrs*) its header
// declares.  `top` for a message's own body, which the store keeps decoded
// and Japanese text as Shift_JIS.
std::string WinRedPchTxtEnc(const std::string &text, SInt16 charset, const char *charsetName, SInt16 encoding,
                            bool top);
