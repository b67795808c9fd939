// What the read window does with its message from the outside: the mailbox
// of the messages related to it, the path pop-up of its title, and a new
// nickname for its sender.
#pragma once

#include <string>

#include "shell/read_window_record.h"

// Opens a folder window on a new Related table holding the message, the
// messages its References and In-Reply-To name, and its thread parent and
// children.  Fails silently (a beep when the table stays empty).
void WinRedMnuSelRel(WindowRef window);
// The title's path pop-up: the mailbox holding the message and its parents.
void WinRedPthSel(WindowRef window);
// Starts a new nickname for the sender in the nickname window.
void WinRedNicAdd(WindowRef window);
// The same for any message's summary (a folder window's selected row);
// nothing for a row standing for a mailbox or a summary without a sender.
void WinRedNicAddSmr(const TocSmr *smr);
// The nickname a display name gives: blanks, commas and tabs dropped.
std::string WinRedNicAddNam(const char *displayName);
