// The engine's text: a gap buffer kept inside the text handle itself, so that
// WEGetText can hand out the engine's own handle (the gap is then closed and
// the handle cut to the text's length).
#pragma once

#include <string>

#include "platform/toolbox_types.h"

class WETextStore {
public:
    WETextStore();
    ~WETextStore();
    WETextStore(const WETextStore &) = delete;
    WETextStore &operator=(const WETextStore &) = delete;

    // False when the handle could not be made.
    bool valid() const { return handle_ != nullptr; }
    SInt32 length() const { return length_; }
    // The byte at `offset`; 0 outside the text.
    UInt8 at(SInt32 offset) const;
    // Replaces [offset, offset + removeLength) with `count` bytes; false (text
    // unchanged) when memory runs out.  The range must lie in the text.
    [[nodiscard]] bool replace(SInt32 offset, SInt32 removeLength, const char *bytes, SInt32 count);
    // The offset of the first `byte` in [from, to), or `to` when there is none.
    SInt32 find(UInt8 byte, SInt32 from, SInt32 to) const;
    // Copies [offset, offset + count) into `out`.
    void copy(SInt32 offset, SInt32 count, char *out) const;
    std::string slice(SInt32 offset, SInt32 count) const;
    // A pointer to [offset, offset + count): straight into the handle when the
    // range does not cross the gap, else a copy in `scratch`.
    const UInt8 *span(SInt32 offset, SInt32 count, std::string &scratch) const;
    // Whether `p` points into the store's own block (its text or its gap).
    bool contains(const void *p) const;
    // The handle with the gap closed: its size is the text's length.
    Handle handle();

private:
    [[nodiscard]] bool moveGap(SInt32 to, SInt32 room);
    char *base() const { return *handle_; }

    Handle handle_ = nullptr;
    SInt32 length_ = 0;
    SInt32 gapStart_ = 0;  // in the handle: text[0, gapStart) then gap then the rest
    SInt32 gapLength_ = 0;
};
