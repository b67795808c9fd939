// The keys of a compose window: the caret shortcuts of the shortcut table,
// Tab and the arrows moving between fields, the page and Home/End keys
// scrolling, Return keeping the indent when asked, Backspace at the start of
// the signature going back to the body, and a draft that may no longer be
// edited refusing every change with a note that says why.
#pragma once

#include "shell/message_window_records.h"

// The key slot (character code, event modifiers).
void WinWrtKey(WindowRef window, SInt16 character, SInt16 modifiers);
// Right or down at the end of a field moves on to the next field; answers
// whether the key still goes to the field.
Boolean WinWrtKeyArwDwnRgt(WindowRef window, Boolean right);
// Left or up at the start of a field other than the body moves back to the
// previous one; answers whether the key still goes to the field.
Boolean WinWrtKeyArwUppLft(WindowRef window, Boolean left);
// Backspace with the caret at offset 0 of the signature deletes nothing and
// moves over to the body, caret last; answers whether the key goes on.
Boolean WinWrtKeyDel(WindowRef window);
