// Memory Manager: relocatable blocks reached through handles, and plain
// pointer blocks.
//
// A Handle points to a master pointer that points to the block, as the mail
// code expects: (*h)[i] reaches byte i.  Blocks never move on their own (there
// is no heap compaction here); only SetHandleSize may move a block, and it
// updates the master pointer.  Every call records its result for MemError().
//
// This header also brings in byte_order.h, the big-endian reading and writing
// of stored bytes, which belongs to this manager.
#pragma once

#include "platform/memory/byte_order.h"
#include "platform/toolbox_types.h"

// Handle state bits answered by HGetState and taken by HSetState.
enum : SInt8 {
    kHandleIsResourceBit = 5,
    kHandlePurgeableBit = 6,
    kHandleLockedBit = 7,
};
constexpr SInt8 kHandleLockedMask = SInt8(0x80);
constexpr SInt8 kHandlePurgeableMask = 0x40;
constexpr SInt8 kHandleIsResourceMask = 0x20;

// The result of the last Memory Manager call: noErr, memFullErr (-108),
// nilHandleErr (-109) or paramErr.
[[nodiscard]] OSErr MemError();

// A new block of `size` bytes, not cleared.  NULL (memFullErr) when the size is
// negative or memory is exhausted.
Handle NewHandle(Size size);
// The same, cleared to zero.
Handle NewHandleClear(Size size);
// A block from "temporary memory"; here the same heap.  `*err` receives the
// result as MemError() would.
Handle TempNewHandle(Size size, OSErr *err);
// Frees the block and its master pointer.  NULL is accepted.
void DisposeHandle(Handle h);
// The block's logical size; 0 (nilHandleErr) for NULL.
Size GetHandleSize(Handle h);
// Resizes the block, keeping its contents up to the smaller size; new bytes are
// not cleared.  On failure (memFullErr, nilHandleErr) the block and its size
// are unchanged.
void SetHandleSize(Handle h, Size newSize);
// Locks, unlocks, marks purgeable.  Nothing moves here, so locking only records
// the state for HGetState.
void HLock(Handle h);
void HUnlock(Handle h);
void HLockHi(Handle h);
void HPurge(Handle h);
void HNoPurge(Handle h);
void HSetRBit(Handle h);
void HClrRBit(Handle h);
SInt8 HGetState(Handle h);
void HSetState(Handle h, SInt8 flags);
// Nothing to move or compact: both succeed at once.
void MoveHHi(Handle h);
Size CompactMem(Size needed);
// The handle whose block starts at p; NULL when p starts no handle block.
Handle RecoverHandle(Ptr p);

// Searches, replaces, inserts or deletes bytes in a handle's block:
//  - ptr1 != NULL, len1 > 0: finds ptr1[0..len1) at or after `offset`; answers
//    a negative value when absent.  With ptr2 != NULL the found bytes are
//    replaced by ptr2[0..len2) and the offset after the replacement is
//    answered; with ptr2 == NULL the offset of the match is answered.
//  - ptr1 == NULL: the len1 bytes at `offset` (to the end when len1 < 0) are
//    replaced by ptr2[0..len2); answers the offset after the replacement.
//  - ptr1 != NULL, len1 == 0: ptr2 is inserted at `offset`.
// A negative answer (and MemError) also reports an offset out of range or a
// failed resize, in which case the block is unchanged.
long Munger(Handle h, long offset, const void *ptr1, long len1, const void *ptr2, long len2);

// Copies between handles and pointers.  HandToHand replaces *h with a new
// handle holding a copy; PtrToHand makes a new handle from bytes; PtrAndHand
// appends bytes; HandAndHand appends one handle's bytes to another.
[[nodiscard]] OSErr HandToHand(Handle *h);
[[nodiscard]] OSErr PtrToHand(const void *src, Handle *dst, long size);
[[nodiscard]] OSErr PtrAndHand(const void *src, Handle h, long size);
[[nodiscard]] OSErr HandAndHand(Handle src, Handle dst);

// Non-relocatable blocks.
Ptr NewPtr(Size size);
Ptr NewPtrClear(Size size);
void DisposePtr(Ptr p);
Size GetPtrSize(Ptr p);

// memmove under its Toolbox names.
void BlockMove(const void *src, void *dst, Size count);
void BlockMoveData(const void *src, void *dst, Size count);
void BlockZero(void *dst, Size count);
