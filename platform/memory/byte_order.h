// Big-endian numbers in stored bytes: the one place that builds 16-, 24- and
// 32-bit values from bytes and back.  Every stored format of the program and
// the layer (resource forks, sidecars, aliases, resources, pictures, settings
// files) goes through these calls.
//
// Two levels:
// - GetU16BE, PutU32BE and friends read or write at a pointer the caller has
//   already checked: no bounds, no state.
// - ByteReader and ByteWriter keep a position over a run of bytes and check
//   every access.  The first access that would pass the end fails, answers 0
//   (or writes nothing) and leaves the reader or writer failed for good, so a
//   caller may read or write a whole record and ask ok() once at the end.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/toolbox_types.h"

inline UInt8 GetU8(const void *p) { return *static_cast<const UInt8 *>(p); }
inline SInt8 GetS8(const void *p) { return SInt8(GetU8(p)); }
inline UInt16 GetU16BE(const void *p)
{
    auto *b = static_cast<const UInt8 *>(p);
    return UInt16(UInt16(b[0]) << 8 | b[1]);
}
inline SInt16 GetS16BE(const void *p) { return SInt16(GetU16BE(p)); }
// The 24-bit offsets of resource maps, in the low bits of the answer.
inline UInt32 GetU24BE(const void *p)
{
    auto *b = static_cast<const UInt8 *>(p);
    return UInt32(b[0]) << 16 | UInt32(b[1]) << 8 | b[2];
}
inline UInt32 GetU32BE(const void *p)
{
    auto *b = static_cast<const UInt8 *>(p);
    return UInt32(b[0]) << 24 | UInt32(b[1]) << 16 | UInt32(b[2]) << 8 | b[3];
}
inline SInt32 GetS32BE(const void *p) { return SInt32(GetU32BE(p)); }

inline void PutU8(void *p, UInt8 v) { *static_cast<UInt8 *>(p) = v; }
inline void PutS8(void *p, SInt8 v) { PutU8(p, UInt8(v)); }
inline void PutU16BE(void *p, UInt16 v)
{
    auto *b = static_cast<UInt8 *>(p);
    b[0] = UInt8(v >> 8);
    b[1] = UInt8(v);
}
inline void PutS16BE(void *p, SInt16 v) { PutU16BE(p, UInt16(v)); }
// Writes the low 24 bits of `v`.
inline void PutU24BE(void *p, UInt32 v)
{
    auto *b = static_cast<UInt8 *>(p);
    b[0] = UInt8(v >> 16);
    b[1] = UInt8(v >> 8);
    b[2] = UInt8(v);
}
inline void PutU32BE(void *p, UInt32 v)
{
    auto *b = static_cast<UInt8 *>(p);
    b[0] = UInt8(v >> 24);
    b[1] = UInt8(v >> 16);
    b[2] = UInt8(v >> 8);
    b[3] = UInt8(v);
}
inline void PutS32BE(void *p, SInt32 v) { PutU32BE(p, UInt32(v)); }

// Reads big-endian values from a run of bytes it does not own, front to back.
// Once a read would pass the end, that read and every later one answer 0 (take
// answers NULL, copy clears its destination) and ok() stays false; the
// position no longer moves.
class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const void *data, size_t size) : data_(static_cast<const UInt8 *>(data)), size_(data ? size : 0) {}
    explicit ByteReader(std::span<const UInt8> bytes) : ByteReader(bytes.data(), bytes.size()) {}

    UInt8 u8();
    SInt8 s8() { return SInt8(u8()); }
    UInt16 u16();
    SInt16 s16() { return SInt16(u16()); }
    UInt32 u24();
    UInt32 u32();
    SInt32 s32() { return SInt32(u32()); }

    // The next `n` bytes in place, or NULL past the end.
    const UInt8 *take(size_t n);
    // Copies the next `n` bytes to `out`; past the end `out` is cleared.
    bool copy(void *out, size_t n);
    void skip(size_t n) { take(n); }
    // Skips to the next multiple of `unit` (2 for word alignment).
    void align(size_t unit = 2);
    // Moves to an absolute position; past the end fails as a read would.
    void seek(size_t pos);

    bool ok() const { return ok_; }
    size_t position() const { return pos_; }
    size_t size() const { return size_; }
    size_t remaining() const { return size_ - pos_; }
    const UInt8 *data() const { return data_; }

private:
    bool has(size_t n);

    const UInt8 *data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Writes big-endian values front to back, either appending to a buffer of its
// own that grows as needed, or into a fixed run of bytes the caller owns.  A
// write that does not fit the fixed run writes nothing and leaves ok() false
// for good; later writes are refused.  A growing writer fails only when memory
// runs out.
class ByteWriter {
public:
    ByteWriter() = default;
    ByteWriter(void *fixed, size_t capacity) : fixed_(static_cast<UInt8 *>(fixed)), capacity_(capacity) {}

    void u8(UInt8 v) { put(&v, 1); }
    void s8(SInt8 v) { u8(UInt8(v)); }
    void u16(UInt16 v);
    void s16(SInt16 v) { u16(UInt16(v)); }
    void u24(UInt32 v);
    void u32(UInt32 v);
    void s32(SInt32 v) { u32(UInt32(v)); }
    void bytes(const void *p, size_t n) { put(p, n); }
    void zeros(size_t n);
    // Appends zeros up to the next multiple of `unit` (2 for word alignment).
    void pad(size_t unit = 2);

    // Rewrites bytes already written (a length or offset known only later);
    // fails like a write when [at, at + width) was not written yet.
    void patchU16(size_t at, UInt16 v);
    void patchU32(size_t at, UInt32 v);

    bool ok() const { return ok_; }
    size_t size() const { return fixed_ ? used_ : grown_.size(); }
    const UInt8 *data() const { return fixed_ ? fixed_ : grown_.data(); }
    // The growing writer's bytes (empty for a fixed one); take them with
    // std::move when done.
    std::vector<UInt8> &buffer() { return grown_; }

private:
    void put(const void *p, size_t n);
    UInt8 *room(size_t n);
    UInt8 *written(size_t at, size_t n);

    std::vector<UInt8> grown_;
    UInt8 *fixed_ = nullptr;
    size_t capacity_ = 0;
    size_t used_ = 0;
    bool ok_ = true;
};
