// What the toolbar's popups offer before they open: which items of the
// header popup and of its add-header submenu may be chosen, and the check
// marks of a user template's options.
#pragma once

#include "shell/message_window_records.h"

// The item mask of the header popup (bit i for item i, bit 0 for the menu):
// adding a header always; removing the active field's header while that is a
// header field other than From; choosing the From account outside the
// standard templates.
UInt32 WinWrtMnuAdjPop_Hed(WindowRef window);
// The item mask of the add-header submenu: each known header the document
// lacks, and the user's own header always.
UInt32 WinWrtMnuAdjPop_Hrp(WindowRef window);
// In a user template, checks the option items whose option is on.
void WinWrtMnuAdjPop_Opt(WindowRef window);
// All three, the masks kept in the header button's control record.
void WinWrtMnuAdjPop(WindowRef window);
