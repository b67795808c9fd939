/*
 * Checks BitSet, BitClr and BitTst, which count bits from the high bit of the first byte. The byte
 * test fixes that order, and the word tests require the same numbering for 16-bit and 32-bit
 * integers in host memory, as if they were stored big-endian. The last test covers negative bit
 * numbers and null pointers.
 */
#include "platform/system/bits.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/memory/memory.h"

namespace {

TEST(Bits, BytesCountFromTheHighBitOfTheFirstByte)
{
    struct Case {
        long bit;
        int byte;
        UInt8 mask;
    };
    const Case cases[] = {{0, 0, 0x80}, {1, 0, 0x40},  {7, 0, 0x01}, {8, 1, 0x80},
                          {9, 1, 0x40}, {23, 2, 0x01}, {31, 3, 0x01}};
    // Bit 9, for example, is in byte 9 / 8 = 1 under mask 0x80 >> 1 = 0x40; the other three bytes
    // must stay zero.
    for (const Case &c : cases) {
        std::array<UInt8, 4> b{};
        BitSet(b.data(), c.bit);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(b[size_t(i)], i == c.byte ? c.mask : 0) << "bit " << c.bit << " byte " << i;
        EXPECT_TRUE(BitTst(b.data(), c.bit));
        BitClr(b.data(), c.bit);
        EXPECT_EQ(b, (std::array<UInt8, 4>{}));
        EXPECT_FALSE(BitTst(b.data(), c.bit));
    }
}

// A 32-bit word in memory gets the numbering it has once stored big-endian.
TEST(Bits, WordsNumberAsTheirBigEndianBytes)
{
    for (long n = 0; n < 32; ++n) {
        UInt32 w = 0;
        BitSet(&w, n);
        EXPECT_EQ(w, ToolboxBitMask32(unsigned(n)));
        UInt8 stored[4];
        PutU32BE(stored, w);
        for (long k = 0; k < 32; ++k)
            EXPECT_EQ(BitTst(stored, k), k == n) << n << " " << k;
        SInt32 s = 0;
        BitSet(&s, n);
        EXPECT_EQ(UInt32(s), w);
        EXPECT_TRUE(BitTst(&s, n));
    }
    UInt32 flags = 0xFFFFFFFF;
    BitClr(&flags, 0);
    BitClr(&flags, 31);
    EXPECT_EQ(flags, 0x7FFFFFFEu);
}

TEST(Bits, WordArraysAndHalfWords)
{
    UInt32 words[2] = {0, 0};
    BitSet(words, 33);
    EXPECT_EQ(words[0], 0u);
    // Bit 33 is bit 1 of the second word, counted from the top.
    EXPECT_EQ(words[1], 0x40000000u);
    UInt16 half = 0;
    BitSet(&half, 0);
    BitSet(&half, 15);
    EXPECT_EQ(half, 0x8001);
    EXPECT_TRUE(BitTst(&half, 15));
    EXPECT_FALSE(BitTst(&half, 14));
}

TEST(Bits, NegativeNumbersAndNullAreIgnored)
{
    UInt8 b = 0;
    BitSet(&b, -1);
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(BitTst(&b, -3));
    EXPECT_FALSE(BitTst(static_cast<const void *>(nullptr), 0));
    // There is nothing to compare here: the test passes when the call returns.
    BitSet(static_cast<void *>(nullptr), 0);
}

}  // namespace
