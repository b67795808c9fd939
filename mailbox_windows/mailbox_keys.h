// The mailbox window's keys: Return and Enter open, Tab and the arrows move
// the selection (wrapping and scrolling), Page Up and Down scroll, Escape
// deselects, Command-Left and -Right collapse and expand, the Space bar held
// down opens.
#pragma once

#include "shell/mailbox_window_records.h"

void WinMbxKey(WindowRef window, SInt16 character, SInt16 modifiers);
void WinMbxKeyTab(WindowRef window, SInt16 modifiers);
void WinMbxKeyDwn(WindowRef window);
void WinMbxKeyUpp(WindowRef window);
void WinMbxKey_triangle(WindowRef window, Boolean expand);
