// Nicknames in the address fields of a compose window: a nickname's name put
// in from the nickname pop-up or a drop, and the expansion of a typed name
// into the nickname's addresses (one word, or every word of a field).
#pragma once

#include "shell/message_window_records.h"

// Puts a nickname's name (length-prefixed) into an address field near
// `offset` (kWrtOfsSel: the selection's start): at the start of the text it
// goes before what is there, with ", " after it; anywhere else it goes after
// the address the offset lies in, behind ", ".  The selection keeps its
// offsets; the fields are laid out again and the window marked modified.
void WinWrtWegNicIns(UInt32 offset, WegEmt *field, ConstStr255Param name);
// Moves *offset forward to the next one-byte comma at or after it, or to
// `length`.
void WinWrtWegNicIns_where(SInt32 *offset, SInt32 length, WegEmt *field);
// The nickname menu popped up at the mouse; the name chosen goes in at the
// selection's start.
void WinWrtWegClkNic(WegEmt *field);

// Expands the nickname named by the selection of the active field (a caret:
// the word around it) into its addresses, which become the selection; one
// undoable step.  A selection that names no nickname stays as it was, with a
// beep when `beep` is set.
void WinWrtMnuEdtExp(WindowRef window, Boolean beep);
// Grows a caret to the word around it (at most 64 characters either way).
void WinWrtMnuEdtExp_make_selection(SInt32 *start, SInt32 *end, WEReference we);
// The characters that end a word: NUL, tab, space and comma.
Boolean WinWrtMnuEdtExp_is_div(SInt16 character);
// Looks [start, end) up as a nickname name (ignoring case) and puts the
// addresses in its place; *inserted gets their length.  False when the text
// names no nickname (a beep when asked) or the nickname has no addresses.
Boolean WinWrtMnuEdtExp_has_selection(Boolean beep, SInt32 start, SInt32 end, WEReference we, SInt32 *inserted);
// Puts the addresses of the nickname `name` (length-prefixed) in place of the
// selection, ",\r" between two of them.
Boolean WinWrtMnuEdtExp_core(Boolean beep, ConstStr255Param name, WEReference we, SInt32 *inserted);
// Expands every word of the active To, Cc, Bcc, Sender or Reply-To field.
void WinWrtMnuEdtExpAll(WindowRef window);
