// The read window's record (`WinRedRfc`, laid out in the shell's window
// records so that the menu enabling can read it) and the clickable ranges of
// the pane, which both the header block and the body note in a list.
#pragma once

#include <cstddef>

#include "foundation/lists.h"
#include "foundation/tree_lists.h"
#include "platform/controls/controls.h"
#include "platform/text_engine/text_engine.h"
#include "shell/message_window_records.h"
#include "shell/window_base.h"
#include "store/tables_of_contents.h"

static_assert(offsetof(WinRedRfc, rfc) == 0, "the common record comes first");

// Kinds of a clickable range (the top bits of its flag word); the rest of the
// word is the range's length.
constexpr UInt32 kWinRedRngAdr = 0x80000000u;  // an address, or a URL in the body
constexpr UInt32 kWinRedRngMid = 0x40000000u;  // a message id or <local@domain> token
constexpr UInt32 kWinRedRngLen = 0x3FFFFFFFu;

// A clickable range: an element of a PavLst whose payload is the start
// offset (not a pointer) and whose flag word is kind | length.
using WinRedRng = PavLstEmt;

// The record of a read window; NULL for another window or none.
WinRedRfc *WinRedRfcGet(WindowRef window);

// Appends a range; 0, or kErrMemory when the list cannot grow.  A length
// that does not fit beside the kind bits is cut.
[[nodiscard]] SInt16 WinRedRngCat(PavLst *list, SInt32 start, UInt32 length, UInt32 kind);
// The start, length and kind of a range.
SInt32 WinRedRngStt(const WinRedRng *range);
UInt32 WinRedRngLen(const WinRedRng *range);
UInt32 WinRedRngKnd(const WinRedRng *range);

// Empty the header ranges and the body ranges (the lists stay).
void WinRedWeeMidFre(WinRedRfc *record);
void WinRedWeeUrlFre(WinRedRfc *record);
