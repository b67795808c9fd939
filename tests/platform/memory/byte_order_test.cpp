/*
 * Checks how integers of one to four bytes are stored high byte first, through plain calls on a
 * pointer, a ByteReader and a ByteWriter, which must agree. A table pairs values with their stored
 * bytes, and four helpers choose the call by width and signedness, so one test body serves every
 * row. The later tests follow state that lasts from call to call: the position, growth, and a
 * failure that sticks once it has happened.
 */
#include "platform/memory/byte_order.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// One value of each width and signedness, with its stored bytes.
struct WidthCase {
    // Becomes the last part of the gtest name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char *name;
    size_t width;
    // Not consulted for width 3, which has only unsigned calls here.
    bool isSigned;
    // SInt64 holds both 0xFFFFFFFF and the most negative 32-bit value, so one field serves all
    // rows.
    SInt64 value;
    // Only the first `width` bytes count; the rest are zero filler, so comparisons must stop at
    // `width`.
    std::array<UInt8, 4> stored;
};

// Some byte patterns appear under both signs: 0x80 is 128 unsigned but -128 signed, which catches
// a missing sign extension.
const WidthCase kWidths[] = {
    {"u8_top_bit", 1, false, 0x80, {0x80}},
    {"s8_minus_one", 1, true, -1, {0xFF}},
    {"s8_most_negative", 1, true, -128, {0x80}},
    {"u16_high_byte_first", 2, false, 0x1234, {0x12, 0x34}},
    {"u16_largest", 2, false, 0xFFFF, {0xFF, 0xFF}},
    {"s16_minus_two", 2, true, -2, {0xFF, 0xFE}},
    {"s16_most_negative", 2, true, -32768, {0x80, 0x00}},
    {"u24_resource_offset", 3, false, 0xABCDEF, {0xAB, 0xCD, 0xEF}},
    {"u32_high_byte_first", 4, false, 0x01020304, {0x01, 0x02, 0x03, 0x04}},
    {"u32_largest", 4, false, 0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF}},
    {"s32_minus_one", 4, true, -1, {0xFF, 0xFF, 0xFF, 0xFF}},
    {"s32_most_negative", 4, true, -2147483647 - 1, {0x80, 0x00, 0x00, 0x00}},
    {"s32_positive", 4, true, 0x7FFFFFFE, {0x7F, 0xFF, 0xFF, 0xFE}},
};

SInt64 GetAt(const WidthCase &c, const UInt8 *p)
{
    switch (c.width) {
    case 1: return c.isSigned ? SInt64(GetS8(p)) : SInt64(GetU8(p));
    case 2: return c.isSigned ? SInt64(GetS16BE(p)) : SInt64(GetU16BE(p));
    case 3: return SInt64(GetU24BE(p));
    // Each branch is widened before ?: picks one. Left as SInt32 and UInt32, the two would meet as
    // unsigned, and -1 would come out as 4294967295.
    default: return c.isSigned ? SInt64(GetS32BE(p)) : SInt64(GetU32BE(p));
    }
}

void PutAt(const WidthCase &c, UInt8 *p)
{
    switch (c.width) {
    case 1: c.isSigned ? PutS8(p, SInt8(c.value)) : PutU8(p, UInt8(c.value)); break;
    case 2: c.isSigned ? PutS16BE(p, SInt16(c.value)) : PutU16BE(p, UInt16(c.value)); break;
    case 3: PutU24BE(p, UInt32(c.value)); break;
    default: c.isSigned ? PutS32BE(p, SInt32(c.value)) : PutU32BE(p, UInt32(c.value)); break;
    }
}

// Moves `r` on by the width when it succeeds. A failed read also gives a number, so callers look
// at ok() as well.
SInt64 ReadNext(const WidthCase &c, ByteReader &r)
{
    switch (c.width) {
    case 1: return c.isSigned ? SInt64(r.s8()) : SInt64(r.u8());
    case 2: return c.isSigned ? SInt64(r.s16()) : SInt64(r.u16());
    case 3: return SInt64(r.u24());
    default: return c.isSigned ? SInt64(r.s32()) : SInt64(r.u32());
    }
}

void WriteNext(const WidthCase &c, ByteWriter &w)
{
    switch (c.width) {
    case 1: c.isSigned ? w.s8(SInt8(c.value)) : w.u8(UInt8(c.value)); break;
    case 2: c.isSigned ? w.s16(SInt16(c.value)) : w.u16(UInt16(c.value)); break;
    case 3: w.u24(UInt32(c.value)); break;
    default: c.isSigned ? w.s32(SInt32(c.value)) : w.u32(UInt32(c.value)); break;
    }
}

class ByteOrderWidths : public testing::TestWithParam<WidthCase> {};

TEST_P(ByteOrderWidths, PlainCallsReadAndWriteTheStoredBytes)
{
    const WidthCase &c = GetParam();
    // Surrounding bytes show that nothing outside the value is touched.
    UInt8 buf[6] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    // Starting at index 1 leaves a guard on both sides: a four-byte value fills 1 to 4 and index 5
    // is the far guard, hence six bytes.
    PutAt(c, buf + 1);
    EXPECT_EQ(buf[0], 0xAA);
    EXPECT_EQ(0, std::memcmp(buf + 1, c.stored.data(), c.width));
    EXPECT_EQ(buf[1 + c.width], 0xAA);
    // Reads the table's bytes, not `buf`, so matching mistakes in writing and reading cannot
    // cancel out.
    EXPECT_EQ(GetAt(c, c.stored.data()), c.value);
}

TEST_P(ByteOrderWidths, ReaderAndWriterAgreeWithThePlainCalls)
{
    const WidthCase &c = GetParam();
    ByteWriter w;
    // A leading marker byte puts the value at offset 1, so it is handled at an odd position too.
    w.u8(0x5A);
    WriteNext(c, w);
    ASSERT_TRUE(w.ok());
    // Must stop the test on a mismatch, because the comparison below reads `width` bytes after the
    // marker.
    ASSERT_EQ(w.size(), 1 + c.width);
    EXPECT_EQ(0, std::memcmp(w.data() + 1, c.stored.data(), c.width));

    ByteReader r(w.data(), w.size());
    EXPECT_EQ(r.u8(), 0x5A);
    EXPECT_EQ(ReadNext(c, r), c.value);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.remaining(), 0u);
}

TEST_P(ByteOrderWidths, AReadOneByteShortFailsAndAnswersZero)
{
    const WidthCase &c = GetParam();
    ByteReader r(c.stored.data(), c.width - 1);
    // No table value is 0, so this answer cannot be mistaken for a successful read.
    EXPECT_EQ(ReadNext(c, r), 0);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.position(), 0u) << "a failed read does not move";
}

TEST_P(ByteOrderWidths, AFixedWriterOneByteShortWritesNothing)
{
    const WidthCase &c = GetParam();
    UInt8 buf[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    ByteWriter w(buf, c.width - 1);
    WriteNext(c, w);
    EXPECT_FALSE(w.ok());
    EXPECT_EQ(w.size(), 0u);
    // 0xAA occurs in no row's stored bytes, so even a partly written value would show.
    for (UInt8 b : buf)
        EXPECT_EQ(b, 0xAA);
}

INSTANTIATE_TEST_SUITE_P(Table, ByteOrderWidths, testing::ValuesIn(kWidths),
                         [](const testing::TestParamInfo<WidthCase> &i) { return std::string(i.param.name); });

TEST(ByteReader, StaysFailedAfterTheFirstReadPastTheEnd)
{
    const UInt8 bytes[] = {0x00, 0x07, 0x41, 0x42, 0x43};
    ByteReader r(bytes, sizeof bytes);
    EXPECT_EQ(r.u16(), 7u);
    EXPECT_EQ(r.u32(), 0u) << "three bytes left, four asked";
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.u8(), 0u) << "a byte is still there, but the reader has failed";
    EXPECT_EQ(r.take(1), nullptr);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.position(), 2u);
}

TEST(ByteReader, TakesCopiesSkipsAndAligns)
{
    const UInt8 bytes[] = {3, 'a', 'b', 'c', 0x12, 0x34, 0xFF};
    ByteReader r(bytes, sizeof bytes);
    UInt8 n = r.u8();
    // The count byte 3 is already consumed, so taking three more ends at position 4.
    const UInt8 *text = r.take(n);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(text), n), "abc");
    r.align();
    EXPECT_EQ(r.position(), 4u) << "already even: no move";
    r.u8();
    r.align();
    EXPECT_EQ(r.position(), 6u);
    char out[4] = {'x', 'x', 'x', 'x'};
    // The position is 6 of 7: one byte is left and two are asked.
    EXPECT_FALSE(r.copy(out, 2));
    EXPECT_EQ(std::string(out, 4), std::string("\0\0xx", 4)) << "a short copy clears what it would fill";
    EXPECT_FALSE(r.ok());
}

TEST(ByteReader, SeekWithinAndPastTheEnd)
{
    const UInt8 bytes[] = {0, 1, 2, 3};
    ByteReader r(bytes, sizeof bytes);
    r.seek(4);
    EXPECT_TRUE(r.ok()) << "the end itself is a position";
    EXPECT_EQ(r.remaining(), 0u);
    // Seeking is absolute and may go back after the end was reached.
    r.seek(2);
    EXPECT_EQ(r.u16(), 0x0203u);
    r.seek(5);
    EXPECT_FALSE(r.ok());
}

TEST(ByteReader, AHugeLengthDoesNotWrapAround)
{
    const UInt8 bytes[] = {1, 2, 3, 4};
    ByteReader r(bytes, sizeof bytes);
    // Moves to position 1 first: 1 + SIZE_MAX wraps to 0, which a bounds check made by adding
    // would accept.
    r.u8();
    EXPECT_EQ(r.take(SIZE_MAX), nullptr);
    EXPECT_FALSE(r.ok());
}

TEST(ByteReader, NoBytesAtAll)
{
    ByteReader r(nullptr, 10);
    EXPECT_EQ(r.size(), 0u) << "a NULL run has no bytes whatever its claimed size";
    EXPECT_EQ(r.u8(), 0u);
    EXPECT_FALSE(r.ok());
}

TEST(ByteWriter, FixedRunFilledExactly)
{
    UInt8 buf[7] = {};
    ByteWriter w(buf, sizeof buf);
    w.u16(0xCAFE);
    w.u8(1);
    w.u32(0xDEADBEEF);
    EXPECT_TRUE(w.ok());
    EXPECT_EQ(w.size(), sizeof buf);
    const UInt8 want[] = {0xCA, 0xFE, 0x01, 0xDE, 0xAD, 0xBE, 0xEF};
    EXPECT_EQ(0, std::memcmp(buf, want, sizeof want));
    w.zeros(0);
    EXPECT_TRUE(w.ok()) << "nothing more to write still fits";
    w.u8(2);
    EXPECT_FALSE(w.ok());
    EXPECT_EQ(w.size(), sizeof buf);
}

TEST(ByteWriter, StaysFailedAfterAnOverflow)
{
    UInt8 buf[4] = {};
    ByteWriter w(buf, sizeof buf);
    w.u8(9);
    // Three bytes are left and four are needed, so the size stays at 1.
    w.u32(1);
    EXPECT_FALSE(w.ok());
    w.u8(7);
    EXPECT_EQ(w.size(), 1u) << "a byte would fit, but the writer has failed";
    EXPECT_EQ(buf[1], 0u);
}

TEST(ByteWriter, GrowsPadsAndPatches)
{
    ByteWriter w;
    w.u16(0);  // a length, known at the end
    w.bytes("abc", 3);
    // Two length bytes and three letters make 5; the default pad rounds up to 6, and pad(4) then
    // goes to 8.
    w.pad();
    EXPECT_EQ(w.size(), 6u);
    w.pad(4);
    EXPECT_EQ(w.size(), 8u);
    w.patchU16(0, UInt16(w.size()));
    w.u32(0);
    // Bytes 8 to 11 end exactly at the written size of 12, the last place a four-byte patch fits.
    w.patchU32(8, 0x01020304);
    EXPECT_TRUE(w.ok());
    const std::vector<UInt8> want = {0x00, 0x08, 'a', 'b', 'c', 0, 0, 0, 1, 2, 3, 4};
    EXPECT_EQ(w.buffer(), want);
    // Would cover 10 to 13, past the 12 written; the buffer must neither grow nor change in part.
    w.patchU32(10, 5);
    EXPECT_FALSE(w.ok()) << "a patch past what was written fails";
    EXPECT_EQ(w.buffer(), want);
}

}  // namespace
