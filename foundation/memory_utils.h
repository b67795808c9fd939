// Handles as the program's modules make and resize them.
#pragma once

#include "platform/toolbox_types.h"

// A new handle of `size` bytes: from temporary memory first (not cleared);
// when that fails, a cleared block of the application heap.  NULL when both
// fail (MemError tells why).
Handle PavMemNewHdl(Size size);

// A new handle (by PavMemNewHdl) holding a copy of h's bytes; NULL for NULL
// or on failure.
Handle PavMemHdlTooHdl(Handle h);

// Resizes h and answers the Memory Manager's error (0 on success; 0 for a
// NULL handle).  The handle is unlocked for the resize; when memory is short
// (-108) the heap is compacted for the size asked and the resize tried once
// more.  The handle's state (lock and the other bits) is always restored, and
// on failure it keeps its old size and contents.
[[nodiscard]] OSErr PavMemSizHdl(Handle h, Size size);
