// Quote marks at the start of a line, and quoting a text for a reply.
#pragma once

#include "platform/toolbox_types.h"

// The level kept for a line that starts with a sharp sign.
constexpr UInt16 kTxtQuoSharp = 0xFFFF;
// Quote marks counted at most per line.
constexpr UInt16 kTxtQuoMaxLevel = 7;

// Answers 1 when the line is empty or opens with a sharp sign, ASCII "#" or
// the full-width Shift_JIS one (0x81 0x94); in the sharp case *level is set
// to kTxtQuoSharp.  0 for every other line.
Boolean TxtIssSrp(const char *line, UInt16 *level);

// Consumes one quote mark at *text, of the *remaining bytes left: ">", ":" or
// "|"; with the Japanese text charset the two-byte marks 0x81 0x74 and
// 0x81 0x84; else any mark of the accounts' quote-mark list.  On a mark: moves
// *text past it, lowers *remaining by its length, raises *level and answers 1.
// Otherwise moves on one byte and answers 0.  Answers 0 at once when nothing
// remains or 7 levels were counted.  Never reads beyond *remaining bytes.
Boolean TxtIssRch(const char **text, UInt16 *level, SInt32 *remaining);

// Quotes the handle's text for a reply: the chosen quote mark goes in front
// of the text and after every CR, except after a final CR.  An empty text gets
// the mark alone.  On failure to grow the handle is left as it was.
void TxtInsPbl(Handle h);
