#include "foundation/small_utils.h"

#include "platform/files/files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SmallUtils, PinMergesOvershoots)
{
    struct Case {
        SInt32 a, b, expected;
    };
    const Case cases[] = {{0, 5, 0},   {-3, -5, -5}, {4, 2, 4},   {3, -3, -3}, {5, -3, 5},
                          {-2, 0, 0},  {0, 0, 0},    {0, -4, -4}, {6, 0, 6},   {-7, 7, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(PavMscPin(c.a, c.b), c.expected) << c.a << ", " << c.b;
}

TEST(SmallUtils, TypeTextIsTheFourBytesHighFirst)
{
    EXPECT_STREQ(PavMscGetTypTxt(FOUR_CHAR_CODE("TEXT")), "TEXT");
    const char *first = PavMscGetTypTxt(FOUR_CHAR_CODE("Msgs"));
    PavMscGetTypTxt(FOUR_CHAR_CODE("Tocs"));
    EXPECT_STREQ(first, "Tocs") << "one static buffer";
}

TEST(SmallUtils, BitToggles)
{
    UInt8 bytes[2] = {0, 0};
    PavBitRev(bytes, 9);
    EXPECT_EQ(bytes[1], 0x40);
    PavBitRev(bytes, 9);
    EXPECT_EQ(bytes[1], 0);
    PavBitTgl(bytes, 0, 1);
    EXPECT_EQ(bytes[0], 0x80);
    PavBitTgl(bytes, 0, 0);
    EXPECT_EQ(bytes[0], 0);
    // Option words: preference bit 17 is 0x00004000 of the 32-bit word.
    UInt32 options = 0;
    PavBitTgl(&options, 17, 1);
    EXPECT_EQ(options, 0x00004000u);
    PavBitRev(&options, 0);
    EXPECT_EQ(options, 0x80004000u);
    PavBitRev(&options, 17);
    EXPECT_EQ(options, 0x80000000u);
}

TEST(SmallUtils, VolumeOfAnUnopenedFileIsAnError)
{
    SInt16 volume = 77;
    EXPECT_NE(PavMscGetVol(-12345, &volume), noErr);
    EXPECT_EQ(volume, 77);
    EXPECT_EQ(PavMscGetVol(1, nullptr), paramErr);
}

} // namespace
