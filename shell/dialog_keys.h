// Key filters of the edit fields in the program's dialogs (installed with
// kControlEditTextKeyFilterTag).
#pragma once

#include "platform/controls/controls.h"

// Text fields of the settings dialogs: Enter, Return, Escape and the up and
// down arrows are blocked (they belong to the dialog, not the field); every
// other key passes.
ControlKeyFilterResult DlgKeyFilGen(ControlRef control, SInt16 *keyCode, SInt16 *charCode, EventModifiers *modifiers);

// Numeric fields: digits, Backspace, the left and right arrows and any key
// with Command (so a number can be pasted) pass; Enter and Return are blocked
// silently; anything else beeps and is blocked.
ControlKeyFilterResult DlgKeyFilNum(ControlRef control, SInt16 *keyCode, SInt16 *charCode, EventModifiers *modifiers);
