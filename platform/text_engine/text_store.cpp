/*
 * Keeps text in one block with a movable gap, so that an edit close to the last one shifts few
 * bytes. Callers' offsets count text bytes only; what lies at or past the gap's start is found
 * `gapLength_` further on in the block. An edit first brings the gap to its place, then widens or
 * fills it, while the readers work around the gap without moving it. Closing it shrinks the block,
 * so the next edit that lengthens the text must grow it again.
 */
#include "platform/text_engine/text_store.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/memory/memory.h"

WETextStore::WETextStore() { handle_ = NewHandle(0); }

WETextStore::~WETextStore() { DisposeHandle(handle_); }

UInt8 WETextStore::at(SInt32 offset) const
{
    if (offset < 0 || offset >= length_)
        return 0;
    if (offset >= gapStart_)
        offset += gapLength_;
    return UInt8(base()[offset]);
}

bool WETextStore::moveGap(SInt32 to, SInt32 room)
{
    if (gapLength_ < room) {
        // Grow by half again, so that typing costs amortised constant time.
        SInt32 want = length_ + room;
        // With 100 bytes of text and 10 asked for, this gives 110 + 55 + 64 = 229, a gap of 129.
        want += want / 2 + 64;
        SInt32 oldSize = length_ + gapLength_;
        SetHandleSize(handle_, want);
        if (MemError() != noErr)
            return false;
        // Read after the resize, which may have moved the block. The bytes behind the gap go to
        // the new end, so all the fresh space joins the gap.
        char *b = base();
        SInt32 tail = oldSize - (gapStart_ + gapLength_);
        std::memmove(b + want - tail, b + gapStart_ + gapLength_, size_t(tail));
        gapLength_ = want - length_;
    }
    char *b = base();
    // Only the bytes between the old and new place move: with a gap of 3 at 4 and `to` 2, bytes 2
    // and 3 go to 5 and 6.
    if (to < gapStart_)
        std::memmove(b + to + gapLength_, b + to, size_t(gapStart_ - to));
    else if (to > gapStart_)
        std::memmove(b + gapStart_, b + gapStart_ + gapLength_, size_t(to - gapStart_));
    gapStart_ = to;
    return true;
}

bool WETextStore::replace(SInt32 offset, SInt32 removeLength, const char *bytes, SInt32 count)
{
    if (!handle_ || offset < 0 || removeLength < 0 || offset + removeLength > length_ || count < 0)
        return false;
    // With the gap at the end of the removed range, removal only widens it backwards. The removed
    // bytes count as room: taking out 3 and putting in 5 asks for 2.
    if (!moveGap(offset + removeLength, count - removeLength > 0 ? count - removeLength : 0))
        return false;
    gapStart_ -= removeLength;
    gapLength_ += removeLength;
    length_ -= removeLength;
    if (count > 0)
        std::memcpy(base() + gapStart_, bytes, size_t(count));
    gapStart_ += count;
    gapLength_ -= count;
    length_ += count;
    return true;
}

SInt32 WETextStore::find(UInt8 byte, SInt32 from, SInt32 to) const
{
    from = std::max<SInt32>(from, 0);
    to = std::min(to, length_);
    const char *b = base();
    // Before the gap, then after it.
    for (SInt32 at = from; at < to;) {
        const SInt32 pieceEnd = at < gapStart_ ? std::min(to, gapStart_) : to;
        const char *piece = b + at + (at < gapStart_ ? 0 : gapLength_);
        if (const void *hit = std::memchr(piece, byte, size_t(pieceEnd - at)))
            return at + SInt32(static_cast<const char *>(hit) - piece);
        at = pieceEnd;
    }
    return to;
}

void WETextStore::copy(SInt32 offset, SInt32 count, char *out) const
{
    if (count <= 0)
        return;
    const char *b = base();
    SInt32 first = offset < gapStart_ ? std::min(count, gapStart_ - offset) : 0;
    if (first > 0)
        std::memcpy(out, b + offset, size_t(first));
    SInt32 rest = count - first;
    if (rest > 0) {
        SInt32 from = offset + first + gapLength_;
        std::memcpy(out + first, b + from, size_t(rest));
    }
}

std::string WETextStore::slice(SInt32 offset, SInt32 count) const
{
    std::string s(size_t(count > 0 ? count : 0), '\0');
    copy(offset, count, s.data());
    return s;
}

// The pointer holds only until the gap moves or the block is resized or, for a range across the
// gap, until `scratch` changes.
const UInt8 *WETextStore::span(SInt32 offset, SInt32 count, std::string &scratch) const
{
    const char *b = base();
    if (offset + count <= gapStart_)
        return reinterpret_cast<const UInt8 *>(b + offset);
    if (offset >= gapStart_)
        return reinterpret_cast<const UInt8 *>(b + offset + gapLength_);
    scratch = slice(offset, count);
    return reinterpret_cast<const UInt8 *>(scratch.data());
}

bool WETextStore::contains(const void *p) const
{
    if (!handle_ || !*handle_)
        return false;
    const auto at = reinterpret_cast<std::uintptr_t>(p), first = reinterpret_cast<std::uintptr_t>(base());
    return at >= first && at < first + std::uintptr_t(length_ + gapLength_);
}

Handle WETextStore::handle()
{
    if (!handle_)
        return nullptr;
    if (gapLength_ == 0 && gapStart_ == length_)
        return handle_;  // already closed: the handle and its block stay where they are
    (void)moveGap(length_, 0);  // no room asked: nothing to allocate, cannot fail
    // The gap is now last in the block, so the cut takes off no text.
    SetHandleSize(handle_, length_);
    gapStart_ = length_;
    gapLength_ = 0;
    return handle_;
}
