// Keys, clicks and menu commands of a compose window in their first form:
// typing goes to the active field, Tab moves on, a draft that is being sent
// refuses edits, and the menu does Close, Save, Save As and editing.
#pragma once

#include "compose_windows/compose_controls.h"  // WinWrtCon
#include "shell/message_window_records.h"

void WinWrtKey(WindowRef window, SInt16 character, SInt16 modifiers);
Boolean WinWrtMnuSel(WindowRef window, UInt32 command, std::uintptr_t reference);
