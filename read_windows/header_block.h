// The header block at the top of a message pane: either the formatted block
// (the fields the preferences show, names right-aligned and underlined,
// addresses and message ids clickable, the sender's face as a picture) or
// the stored header as it stands.  Either can be removed again when the
// header view is switched.
#pragma once

#include "foundation/lists.h"
#include "shell/read_window_record.h"

// Address lists wrap before this column.
constexpr SInt32 kWinRedAdrCol = 70;

// Inserts the formatted block at offset 0 of the pane from the header lines
// of `header`; the header ranges are rebuilt.  *blockLength and *blockHeight
// (pixels) receive its size; the body offset becomes its length.  With
// `inhibit` redraw is held off for the whole insertion.  0, or kErrMemory at
// the first failed insertion.  0 and nothing without a window.
[[nodiscard]] SInt16 WinRedWeeHedIns(WindowRef window, Handle header, WEReference we, const PavLst *lines,
                                     SInt16 *blockLength, UInt32 *blockHeight, UInt8 inhibit);

// Inserts the stored header after its separator line at offset 0 in the
// value colour; the body offset becomes its length.  0 or kErrMemory.
[[nodiscard]] SInt16 WinRedWeeFhdIns(WindowRef window, Handle header, WEReference we, const TocSmr *smr,
                                     SInt16 separatorLength, UInt32 *blockHeight);

// Removes a header block of `blockLength` characters from the start of the
// pane; the header ranges are emptied and the body offset becomes 0.  When
// given, *blockHeight receives minus the block's height.
void WinRedWeeHedDel(WindowRef window, SInt32 *blockHeight, SInt32 blockLength);

// An address field's value: each address clickable, ", " between them, a
// new line indented by `indent` blanks when the next would pass column 70,
// a CR at the end.  A value that does not parse is inserted whole in the
// link colour.  With `japanese` (the message keeps its text in Shift_JIS),
// an address whose text reads as Shift_JIS is in the read font's Japanese
// face.  *inserted grows by every character inserted.
[[nodiscard]] SInt16 WinRedWeeInsHedAdr(const char *value, SInt32 length, SInt32 indent, PavLst *ranges,
                                        SInt32 *inserted, WEReference we, bool japanese);
// A message-id field's value: every <local@domain> token clickable and on a
// line of its own, indented; the text around the tokens unchanged.
[[nodiscard]] SInt16 WinRedWeeInsMid(const char *value, SInt32 length, SInt32 indent, PavLst *ranges, SInt32 *inserted,
                                     WEReference we);
