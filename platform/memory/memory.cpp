// Handles as a master pointer at the head of a small control block; the data
// lives in its own malloc block so that resizing never moves the master
// pointer.
#include "platform/memory/memory.h"

#include <cstdlib>
#include <cstring>

namespace {

// blockOf accepts a handle only while its block carries this tag; DisposeHandle clears it before
// freeing.
constexpr UInt32 kHandleMagic = 0x48646c21;  // "Hdl!"
constexpr UInt32 kPtrMagic = 0x50747221;     // "Ptr!"

struct HandleBlock {
    Ptr master;  // must stay first: a Handle is &master
    // The size asked for; the allocation behind master is one byte longer.
    Size size;
    UInt32 magic;
    SInt8 state;
};

// Sits directly in front of the bytes that NewPtr hands out, so it is found by stepping back one
// PtrHeader.
struct PtrHeader {
    Size size;
    UInt32 magic;
    UInt32 pad;
};
static_assert(sizeof(PtrHeader) == 16, "keeps the block maximally aligned");

// One result shared by the whole process, not kept per thread. SetHandleSize returns nothing, so
// its callers here read this right after it to learn whether it failed.
OSErr gMemErr = noErr;

OSErr setErr(OSErr e)
{
    gMemErr = e;
    return e;
}

// The cast works because master is the first member. The tag is read through the pointer, so a
// handle that is not null must point to readable memory.
HandleBlock *blockOf(Handle h)
{
    if (!h)
        return nullptr;
    auto *b = reinterpret_cast<HandleBlock *>(h);
    return b->magic == kHandleMagic ? b : nullptr;
}

// Blocks are allocated one byte larger than asked so that a zero-size block
// still has a valid, distinct address.
Ptr allocData(Size size, bool clear)
{
    return static_cast<Ptr>(clear ? std::calloc(size_t(size) + 1, 1) : std::malloc(size_t(size) + 1));
}

Handle newHandleCore(Size size, bool clear)
{
    if (size < 0) {
        setErr(memFullErr);
        return nullptr;
    }
    // Cleared memory starts the state at 0: unlocked, not purgeable, not a resource.
    auto *b = static_cast<HandleBlock *>(std::calloc(1, sizeof(HandleBlock)));
    if (!b) {
        setErr(memFullErr);
        return nullptr;
    }
    b->master = allocData(size, clear);
    if (!b->master) {
        // The control block and the data are two allocations, so the first must be given back when
        // the second fails.
        std::free(b);
        setErr(memFullErr);
        return nullptr;
    }
    b->size = size;
    b->magic = kHandleMagic;
    setErr(noErr);
    return &b->master;
}

}  // namespace

OSErr MemError() { return gMemErr; }

Handle NewHandle(Size size) { return newHandleCore(size, false); }
Handle NewHandleClear(Size size) { return newHandleCore(size, true); }

Handle TempNewHandle(Size size, OSErr *err)
{
    Handle h = newHandleCore(size, false);
    if (err)
        *err = gMemErr;
    return h;
}

void DisposeHandle(Handle h)
{
    HandleBlock *b = blockOf(h);
    if (!b) {
        // Only here does a bad tag get its own error; the size and state calls answer nilHandleErr
        // for it as they do for null.
        setErr(h ? memWZErr : nilHandleErr);
        return;
    }
    std::free(b->master);
    b->magic = 0;
    std::free(b);
    setErr(noErr);
}

Size GetHandleSize(Handle h)
{
    HandleBlock *b = blockOf(h);
    if (!b) {
        setErr(nilHandleErr);
        return 0;
    }
    setErr(noErr);
    return b->size;
}

void SetHandleSize(Handle h, Size newSize)
{
    HandleBlock *b = blockOf(h);
    if (!b) {
        setErr(nilHandleErr);
        return;
    }
    if (newSize < 0) {
        setErr(memFullErr);
        return;
    }
    // The result goes into a local first: when realloc fails the old block is still valid, and
    // master must go on pointing to it.
    Ptr p = static_cast<Ptr>(std::realloc(b->master, size_t(newSize) + 1));
    if (!p) {
        setErr(memFullErr);
        return;
    }
    // The handle stays good, but a copy of *h taken before the resize may now point to freed
    // memory.
    b->master = p;
    b->size = newSize;
    setErr(noErr);
}

static void changeState(Handle h, SInt8 set, SInt8 clear)
{
    HandleBlock *b = blockOf(h);
    if (!b) {
        setErr(nilHandleErr);
        return;
    }
    // Callers pass one mask and 0 for the other, so the remaining state bits are kept.
    b->state = SInt8((b->state | set) & ~clear);
    setErr(noErr);
}

void HLock(Handle h) { changeState(h, kHandleLockedMask, 0); }
void HLockHi(Handle h) { changeState(h, kHandleLockedMask, 0); }
void HUnlock(Handle h) { changeState(h, 0, kHandleLockedMask); }
void HPurge(Handle h) { changeState(h, kHandlePurgeableMask, 0); }
void HNoPurge(Handle h) { changeState(h, 0, kHandlePurgeableMask); }
void HSetRBit(Handle h) { changeState(h, kHandleIsResourceMask, 0); }
void HClrRBit(Handle h) { changeState(h, 0, kHandleIsResourceMask); }

SInt8 HGetState(Handle h)
{
    HandleBlock *b = blockOf(h);
    if (!b) {
        setErr(nilHandleErr);
        return 0;
    }
    setErr(noErr);
    return b->state;
}

void HSetState(Handle h, SInt8 flags)
{
    HandleBlock *b = blockOf(h);
    if (!b) {
        setErr(nilHandleErr);
        return;
    }
    // Replaces the whole state but keeps only the three known bits: 0x41 is stored as 0x40.
    b->state = SInt8(flags & (kHandleLockedMask | kHandlePurgeableMask | kHandleIsResourceMask));
    setErr(noErr);
}

void MoveHHi(Handle h) { setErr(blockOf(h) ? noErr : nilHandleErr); }

Size CompactMem(Size needed)
{
    setErr(noErr);
    return needed;
}

Handle RecoverHandle(Ptr)
{
    // Blocks do not record their handle; nothing in the program needs this
    // beyond reporting that the pointer is not a handle's.
    setErr(memWZErr);
    return nullptr;
}

long Munger(Handle h, long offset, const void *ptr1, long len1, const void *ptr2, long len2)
{
    HandleBlock *b = blockOf(h);
    if (!b) {
        setErr(nilHandleErr);
        return -1;
    }
    // An offset equal to the size is allowed, which lets an insertion append at the end.
    if (offset < 0 || offset > b->size || len2 < 0) {
        setErr(paramErr);
        return -1;
    }
    long start = offset;
    long count;
    if (ptr1 && len1 > 0) {
        // Search for the target.
        const char *data = b->master;
        long found = -1;
        // The last start tried is size - len1, so the compare never reads past the logical size.
        for (long i = offset; i + len1 <= b->size; ++i) {
            if (std::memcmp(data + i, ptr1, size_t(len1)) == 0) {
                found = i;
                break;
            }
        }
        // An absent target answers -1 with noErr, which tells it apart from a bad offset or a
        // failed resize.
        setErr(noErr);
        if (found < 0)
            return -1;
        if (!ptr2)
            return found;
        start = found;
        count = len1;
    } else if (ptr1) {
        count = 0;  // insertion
    } else {
        // In a 10-byte block with offset 4, a len1 of -1 or 20 both give a count of 6, the rest of
        // the block.
        count = (len1 < 0 || offset + len1 > b->size) ? b->size - offset : len1;
    }
    // With nothing to put in, the range is simply removed.
    if (!ptr2)
        len2 = 0;
    Size oldSize = b->size;
    Size newSize = oldSize - count + len2;
    // Growing comes before the tail moves, to make room for it; shrinking waits until afterwards,
    // or it would cut off tail bytes not yet moved.
    if (newSize > oldSize) {
        SetHandleSize(h, newSize);
        if (gMemErr != noErr)
            return -1;
    }
    // Fetched again because the resize may have moved the block.
    char *data = b->master;
    // Replacing 2 bytes at offset 3 of a 10-byte block with 5 makes it 13 long: the 5 tail bytes
    // move from 5 to 8, and the answer is 8. The ranges can overlap, hence memmove.
    std::memmove(data + start + len2, data + start + count, size_t(oldSize - start - count));
    if (len2 > 0)
        std::memcpy(data + start, ptr2, size_t(len2));
    if (newSize < oldSize)
        SetHandleSize(h, newSize);
    setErr(noErr);
    return start + len2;
}

// The old handle is not disposed, so the caller must hold it elsewhere to free it later. The copy
// starts with a clear state, and on failure *h is unchanged.
OSErr HandToHand(Handle *h)
{
    if (!h || !blockOf(*h))
        return setErr(nilHandleErr);
    Size n = blockOf(*h)->size;
    Handle copy = NewHandle(n);
    if (!copy)
        return gMemErr;
    std::memcpy(*copy, **h, size_t(n));
    *h = copy;
    return setErr(noErr);
}

OSErr PtrToHand(const void *src, Handle *dst, long size)
{
    // This refusal leaves *dst untouched, while a failed allocation below sets it to null.
    if (!dst || size < 0)
        return setErr(paramErr);
    Handle h = NewHandle(size);
    if (!h) {
        *dst = nullptr;
        return gMemErr;
    }
    if (size > 0)
        std::memcpy(*h, src, size_t(size));
    *dst = h;
    return setErr(noErr);
}

OSErr PtrAndHand(const void *src, Handle h, long size)
{
    HandleBlock *b = blockOf(h);
    if (!b)
        return setErr(nilHandleErr);
    if (size < 0)
        return setErr(paramErr);
    // Saved because SetHandleSize overwrites b->size. The control block itself does not move, so b
    // stays usable and b->master gives the new address. src must not point into this block, since
    // the resize may free what it points to.
    Size old = b->size;
    SetHandleSize(h, old + size);
    if (gMemErr != noErr)
        return gMemErr;
    if (size > 0)
        std::memcpy(b->master + old, src, size_t(size));
    return setErr(noErr);
}

OSErr HandAndHand(Handle src, Handle dst)
{
    HandleBlock *s = blockOf(src);
    if (!s || !blockOf(dst))
        return setErr(nilHandleErr);
    // Appending a handle to itself needs its own path: PtrAndHand would be given *src, which may
    // dangle after the resize. Here *dst is read afterwards, and the first n bytes are copied
    // behind themselves.
    if (src == dst) {
        Size n = s->size;
        SetHandleSize(dst, n * 2);
        if (gMemErr != noErr)
            return gMemErr;
        std::memcpy(*dst + n, *dst, size_t(n));
        return setErr(noErr);
    }
    return PtrAndHand(*src, dst, s->size);
}

Ptr NewPtr(Size size)
{
    if (size < 0) {
        setErr(memFullErr);
        return nullptr;
    }
    auto *p = static_cast<PtrHeader *>(std::malloc(sizeof(PtrHeader) + size_t(size) + 1));
    if (!p) {
        setErr(memFullErr);
        return nullptr;
    }
    p->size = size;
    p->magic = kPtrMagic;
    setErr(noErr);
    // The caller gets the address just past the header, so the block must be released with
    // DisposePtr, not free.
    return reinterpret_cast<Ptr>(p + 1);
}

Ptr NewPtrClear(Size size)
{
    Ptr p = NewPtr(size);
    if (p)
        std::memset(p, 0, size_t(size));
    return p;
}

void DisposePtr(Ptr p)
{
    if (!p) {
        setErr(noErr);
        return;
    }
    // The header is found by position alone, so p must be exactly the address NewPtr or
    // NewPtrClear answered.
    auto *hdr = reinterpret_cast<PtrHeader *>(p) - 1;
    hdr->magic = 0;
    std::free(hdr);
    setErr(noErr);
}

Size GetPtrSize(Ptr p)
{
    if (!p) {
        setErr(nilHandleErr);
        return 0;
    }
    setErr(noErr);
    return (reinterpret_cast<PtrHeader *>(p) - 1)->size;
}

void BlockMove(const void *src, void *dst, Size count)
{
    // The test keeps a negative count from turning into a huge size_t. MemError's result is left
    // as it was.
    if (count > 0)
        std::memmove(dst, src, size_t(count));
}

void BlockMoveData(const void *src, void *dst, Size count) { BlockMove(src, dst, count); }

void BlockZero(void *dst, Size count)
{
    if (count > 0)
        std::memset(dst, 0, size_t(count));
}
