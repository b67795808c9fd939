// Handles made and resized the program's way.
#include "foundation/memory_utils.h"

#include "platform/memory/memory.h"

#include <cstring>

// Makes, copies and resizes handles, turning to a second source or a compacted heap when memory is
// short.
Handle PavMemNewHdl(Size size)
{
    OSErr err = noErr;
    Handle h = TempNewHandle(size, &err);
    if (err != noErr || !h) {
        if (h)
            DisposeHandle(h);
        h = NewHandleClear(size);
    }
    if (MemError() != noErr) {
        DisposeHandle(h);
        return nullptr;
    }
    return h;
}

Handle PavMemHdlTooHdl(Handle h)
{
    if (!h)
        return nullptr;
    const Size size = GetHandleSize(h);
    if (MemError() != noErr)
        return nullptr;
    Handle copy = PavMemNewHdl(size);
    if (copy && size > 0)
        std::memcpy(*copy, *h, size_t(size));
    return copy;
}

OSErr PavMemSizHdl(Handle h, Size size)
{
    if (!h)
        return noErr;
    const SInt8 state = HGetState(h);
    // A locked block cannot be moved to make room, so the lock is taken off first.
    HUnlock(h);
    SetHandleSize(h, size);
    OSErr err = MemError();
    if (err == memFullErr) {
        MoveHHi(h);
        CompactMem(size);
        SetHandleSize(h, size);
        err = MemError();
    }
    // Comes after MemError is read into err, since HSetState sets MemError as well.
    HSetState(h, state);
    return err;
}
