// The names of the user's own headers in a compose window: the name is kept
// when its title field is entered and checked when the field is left; a bad
// name is refused and the kept one put back, a name the program knows turns
// the pair into that header.
#pragma once

#include <string>

#include "shell/message_window_records.h"

// The longest header name kept, colon included.
constexpr size_t kWrtHedNamMax = 254;

// Checks a typed header name against the document: 0 when it may stand,
// kErrHeaderName when it is not a header name (under two bytes, over 254, no
// final colon, or a byte before the colon that is no printable ASCII
// character other than a colon), kErrHeaderTwice when another title of the
// document reads the same (ASCII case ignored), kErrHeaderOwn when it is a
// header the program writes itself.  *known is the header's index in the
// header-name table, or kHrpNone.
[[nodiscard]] SInt16 WinWrtTolHedNamChk(const Weg *doc, const std::string &name, SInt16 *known);

// The active field, when it is the title of a header of the user's own: its
// name is kept (entering) or checked (leaving); after the check the document
// is sorted and the fields and the window are laid out again.
void WinWrtTolHedAddUsrPre(WindowRef window);
void WinWrtTolHedAddUsrPst(WindowRef window);
// The same check for a name still being typed when the draft leaves the
// window (sent, queued or kept): 0, or the error that was shown (the kept
// name is then back).
[[nodiscard]] SInt16 WinWrtTolHedAddUsrChk(WindowRef window);
// Puts the kept name back into a title field (the placeholder "X-xxxxxx:"
// when none was kept).
void WinWrtTolHedAddUsrRst(WindowRef window, WegEmt *field);
