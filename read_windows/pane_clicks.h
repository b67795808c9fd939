// Clicks in a read window's message pane: an address or message id of the
// formatted header, and a link or <local@domain> token of the body, act when
// clicked without a drag; everything else (selections, drags, placards) is
// the text engine's.  A press held in place pops up the label menu.
#pragma once

#include <string>

#include "shell/read_window_record.h"

// A click at `where` (local) in the pane: 1 when it only brought the window
// forward, else 0.
UInt8 WinRedWeeClk(WindowRef window, Point where, UInt16 modifiers);
// A click on a header range (only while the formatted block is shown): 1
// when it acted.
UInt8 WinRedWeeClkMid(WindowRef window, Point where);
// A click on a body range: 1 when it acted.
UInt8 WinRedWeeClkUrl(WindowRef window, Point where);
// The label pop-up at the mouse, the shown message's label checked.
void WinRedWeeClkLbl(WindowRef window);

// Kinds of what a range holds, as the click reads it.
enum class WinRedLnk { kId, kAddress };
// The text a clicked range stands for: an id loses its angle brackets and
// its blanks, and at most 255 characters are kept.
std::string WinRedLnkTxt(const std::string &raw, WinRedLnk kind);
// Whether a link's scheme is mailto, in any case.
bool WinRedLnkIssMto(const std::string &url);
// The URL a clicked link opens: a "www." address as an http one, any other
// link as it is shown.
std::string WinRedLnkUrl(const std::string &link);
// Tells that `url` did not open: no program to open links (fnfErr), or the
// opener's error `err`.
void WinRedLnkErr(const std::string &url, OSErr err);
