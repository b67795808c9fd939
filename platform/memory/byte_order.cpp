/*
 * Moves big-endian values through bounds-checked runs of bytes. Reads go through take, which asks
 * has before it moves the position; writes get their space from room, and patches reach earlier
 * bytes through written. Those checks test ok_ first and clear it on failure, so one failure stops
 * what follows.
 */
#include "platform/memory/byte_order.h"

#include <cstring>
#include <new>

bool ByteReader::has(size_t n)
{
    // Subtracts instead of testing pos_ + n, which could wrap for a huge n; pos_ never exceeds
    // size_, so the difference cannot go below zero.
    if (!ok_ || size_ - pos_ < n) {
        ok_ = false;
        return false;
    }
    return true;
}

UInt8 ByteReader::u8()
{
    const UInt8 *p = take(1);
    return p ? *p : 0;
}

UInt16 ByteReader::u16()
{
    const UInt8 *p = take(2);
    return p ? GetU16BE(p) : 0;
}

UInt32 ByteReader::u24()
{
    const UInt8 *p = take(3);
    return p ? GetU24BE(p) : 0;
}

UInt32 ByteReader::u32()
{
    const UInt8 *p = take(4);
    return p ? GetU32BE(p) : 0;
}

const UInt8 *ByteReader::take(size_t n)
{
    if (!has(n))
        return nullptr;
    const UInt8 *p = data_ + pos_;
    pos_ += n;
    return p;
}

bool ByteReader::copy(void *out, size_t n)
{
    const UInt8 *p = take(n);
    if (!p) {
        if (n)
            std::memset(out, 0, n);
        return false;
    }
    if (n)
        std::memcpy(out, p, n);
    return true;
}

void ByteReader::align(size_t unit)
{
    // At position 5 with unit 4 the remainder is 1, so 3 bytes are skipped. The first test also
    // keeps a unit of 0 out of the modulo.
    if (unit > 1 && pos_ % unit)
        skip(unit - pos_ % unit);
}

void ByteReader::seek(size_t pos)
{
    if (!ok_ || pos > size_) {
        ok_ = false;
        return;
    }
    pos_ = pos;
}

UInt8 *ByteWriter::room(size_t n)
{
    if (!ok_)
        return nullptr;
    if (fixed_) {
        if (capacity_ - used_ < n) {
            ok_ = false;
            return nullptr;
        }
        UInt8 *p = fixed_ + used_;
        used_ += n;
        return p;
    }
    try {
        // Growing may move the buffer, so a pointer from an earlier room or written call must not
        // be kept.
        grown_.resize(grown_.size() + n);
    } catch (const std::bad_alloc &) {
        ok_ = false;
        return nullptr;
    }
    return grown_.data() + grown_.size() - n;
}

UInt8 *ByteWriter::written(size_t at, size_t n)
{
    if (!ok_ || at > size() || size() - at < n) {
        ok_ = false;
        return nullptr;
    }
    return (fixed_ ? fixed_ : grown_.data()) + at;
}

void ByteWriter::put(const void *p, size_t n)
{
    UInt8 *to = room(n);
    if (to && n)
        std::memcpy(to, p, n);
}

void ByteWriter::u16(UInt16 v)
{
    if (UInt8 *p = room(2))
        PutU16BE(p, v);
}

void ByteWriter::u24(UInt32 v)
{
    if (UInt8 *p = room(3))
        PutU24BE(p, v);
}

void ByteWriter::u32(UInt32 v)
{
    if (UInt8 *p = room(4))
        PutU32BE(p, v);
}

void ByteWriter::zeros(size_t n)
{
    UInt8 *p = room(n);
    if (p && n)
        std::memset(p, 0, n);
}

void ByteWriter::pad(size_t unit)
{
    if (unit > 1 && size() % unit)
        zeros(unit - size() % unit);
}

void ByteWriter::patchU16(size_t at, UInt16 v)
{
    if (UInt8 *p = written(at, 2))
        PutU16BE(p, v);
}

void ByteWriter::patchU32(size_t at, UInt32 v)
{
    if (UInt8 *p = written(at, 4))
        PutU32BE(p, v);
}
