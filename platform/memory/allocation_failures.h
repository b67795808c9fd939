// A switch for the tests that makes memory run out on purpose: the Nth
// allocation from the moment it is set fails, and with `onward` every one
// after it as well.  The program never sets it.
//
// What it covers: every malloc, calloc, realloc, strdup and strndup made by
// the tree's own static libraries (the Memory Manager's blocks included), in
// an executable that links platform_memory_failures, whose link options
// route those calls through the switch.  Allocations of shared libraries and
// C++ operator new are not counted.
#pragma once

#include "platform/toolbox_types.h"

// Arms the switch: allocation `nth` from now (1 = the next one) fails, and
// with `onward` every later one too.  0 disarms it.  The counts start again.
void MemFalSet(UInt32 nth, bool onward);
// Allocations counted since the switch was last set, and how many of them
// were made to fail.
UInt32 MemFalCnt();
UInt32 MemFalHit();
// Asked by the wrapped allocators: counts one allocation and answers whether
// it is to fail.  Always false while the switch is off.
bool MemFalNow();
