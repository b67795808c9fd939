// The program's first Toolbox calls, and the keyboard state right now.
#pragma once

#include "platform/toolbox_types.h"

// First call of the program: the arrow cursor, and every pending event
// flushed.  (Master pointers come with each handle here, so there is no block
// of them to reserve.)
void PavMscInt();

// 1 when any key, modifier keys included, is down now; else 0.
int PavMscIssPrsAny();

// 1 when the key with this virtual key code (0 to 127) is down now; 0
// otherwise, also for a code outside the key map.
int PavMscIssPrs(SInt16 keyCode);
