// The read window's keys: a key goes to the field or patched text that has
// the focus, otherwise it reads the message: space and the page keys read
// through it and then step on, the arrows and a few letters step and scroll,
// Escape takes the selection away.
#pragma once

#include "shell/read_window_record.h"

// The characters of the keys the stepping buttons stand for.
enum : SInt16 { kRedChrPgu = 11, kRedChrPgd = 12, kRedChrLft = 28, kRedChrRgt = 29 };

// The key slot.
void WinRedKey(WindowRef window, SInt16 character, SInt16 modifiers);
// The reading keys, with Shift and Option read from the keyboard now.
void WinRedKey_nml(WindowRef window, SInt16 character);
