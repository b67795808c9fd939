// The mailbox window's menu commands: open, close, delete, the labels, the
// Edit commands of the name field; and the New Mailbox command.
#pragma once

#include <cstdint>

#include "shell/mailbox_window_records.h"

constexpr SInt16 kMbxNewStrLst = 132;  // item 2: the base of a new mailbox's name
constexpr SInt16 kMbxDelAskItm = 6;    // item of the questions' list: deleting a mailbox
constexpr SInt16 kMbxDelFilItm = 17;   // items 17 and 18: before and after the names of the
                                       // filters that move mail into it

// The menu handler; Delete counts as handled only when the user agreed.
// Mailbox properties open the selected mailbox's dialog.
Boolean WinMbxMnuSel(WindowRef window, UInt32 command, std::uintptr_t reference);
// Makes a new top-level mailbox with a free name, selected, its name field
// open (the window is opened when none is given).
void WinMbxMnuSelNew(WindowRef window);
// Deletes the selected mailbox: its mail goes to the Trash by the transfer
// job, which removes the mailbox once it is empty.  Whether that started.
[[nodiscard]] bool WinMbxLstDel(WindowRef window);
// The label commands 'quit'+6 (none) to 'quit'+14 (one step down).
void WinMbxLstLbl(WindowRef window, UInt32 command);
