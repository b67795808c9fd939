// The in-place name field of the mailbox window: a one-line text field laid
// over the selected row's name.  It is committed, never cancelled; the name
// it holds is checked by the store and, when taken, renames the mailbox with
// its files.  Names are at most 22 bytes (cut between characters) and a typed
// ':' is ignored.
#pragma once

#include "shell/mailbox_window_records.h"

constexpr UInt8 kMbxNamMax = 22;

// Makes the field for a new window (0, or kErrMemory); disposes of it.
[[nodiscard]] SInt16 WinMbxTedInt(WindowRef window);
void WinMbxTedFin(WindowRef window);
// Opens a pending rename now: cancels the delay, commits an open field and
// opens the field on the selected row.
void WinMbxTedEnt(WindowRef window);
// Opens the field over the selected row's name, all of it selected.
void WinMbxTedOpn(WindowRef window);
// Commits the field: a name the store accepts renames the mailbox (and its
// folder window's title); a refused one shows 76, or only beeps while a
// drag enters the window; an empty one changes nothing.
void WinMbxTedCls(WindowRef window);
// A key for the open field: Return commits, ':' is dropped, the rest edits
// (unless Command is held).
void WinMbxTedKey(WindowRef window, SInt16 character, SInt16 modifiers);
// After an edit: a text over 22 bytes is cut (with a beep) and the field's
// width follows the text.
void WinMbxTedKeyPst(WindowRef window);
// Draws the field and its frame (active window only).
void WinMbxTedUpd(WindowRef window);
void WinMbxTedMnuSelAll(WindowRef window);
void WinMbxTedMnuClr(WindowRef window);
// The bytes of `text` kept by a cut to `limit` bytes: never half a two-byte
// character of the system script.
UInt8 WinMbxNamCut(const UInt8 *text, UInt8 length, UInt8 limit);
