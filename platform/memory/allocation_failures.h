// A switch for the tests that makes memory run out on purpose: the Nth
// allocation from the moment it is set fails, and with `onward` every one
// after it as well.  The program never sets it.
//
// What it covers, in an executable that links platform_memory_failures:
// every malloc, calloc, realloc, aligned_alloc, strdup and strndup made by
// the tree's own static libraries (the Memory Manager's blocks included),
// which that library's link options route through the switch; and, once MemFalNewSet
// turns it on, every operator new of the executable and of the C++ runtime
// (the containers' blocks), which that library replaces: a failing new
// throws std::bad_alloc, or answers nullptr in its nothrow form.  The C
// allocations of other shared libraries are never counted.
#pragma once

#include "platform/toolbox_types.h"

// Arms the switch: allocation `nth` from now (1 = the next one) fails, and
// with `onward` every later one too.  0 disarms it.  The counts start again.
void MemFalSet(UInt32 nth, bool onward);
// Whether operator new is counted and failed as well (off at the start;
// MemFalSet leaves it as it is).
void MemFalNewSet(bool on);
// Narrows the switch to the allocations made while `inScope` answers true
// (a test's predicate: on a job's thread, say); the others are neither
// counted nor failed.  NULL counts every allocation again (the start).
void MemFalScopeSet(bool (*inScope)());
// Allocations counted since the switch was last set, and how many of them
// were made to fail.
UInt32 MemFalCnt();
UInt32 MemFalHit();
// Asked by the wrapped allocators: counts one allocation and answers whether
// it is to fail.  Always false while the switch is off.
bool MemFalNow();
// The same for operator new: false while MemFalNewSet is off.
bool MemFalNewNow();
