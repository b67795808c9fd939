/*
 * Checks small helpers for merging overshoots, type codes, bits, volumes, random scaling and key
 * maps against exact values. Most cases are plain calls on local data; the volume test goes
 * through a real temporary file. The two bit layouts tested run in opposite directions: the
 * toggles count from the high bit, the key map from the low one.
 */
#include "foundation/small_utils.h"

#include "platform/files/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include <string>

namespace {

TEST(SmallUtils, PinMergesOvershoots)
{
    struct Case {
        SInt32 a, b, expected;
    };
    // With a first value of zero or less, the result is the second capped at zero: -7, 7 gives 0.
    // A positive first value wins over a smaller negative one (5, -3 gives 5), but a tie goes to
    // the second (3, -3 gives -3).
    const Case cases[] = {{0, 5, 0},  {-3, -5, -5}, {4, 2, 4},   {3, -3, -3}, {5, -3, 5},
                          {-2, 0, 0}, {0, 0, 0},    {0, -4, -4}, {6, 0, 6},   {-7, 7, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(PavMscPin(c.a, c.b), c.expected) << c.a << ", " << c.b;
}

TEST(SmallUtils, TypeTextIsTheFourBytesHighFirst)
{
    EXPECT_STREQ(PavMscGetTypTxt(FOUR_CHAR_CODE("TEXT")), "TEXT");
    const char *first = PavMscGetTypTxt(FOUR_CHAR_CODE("Msgs"));
    // Overwrites the text that first points to, so a caller must copy a result before asking for
    // another.
    PavMscGetTypTxt(FOUR_CHAR_CODE("Tocs"));
    EXPECT_STREQ(first, "Tocs") << "one static buffer";
}

TEST(SmallUtils, BitToggles)
{
    UInt8 bytes[2] = {0, 0};
    // Bit 9 is in byte 9 / 8 = 1, at mask 0x80 >> 1 = 0x40.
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

TEST(SmallUtils, VolumeOfAnOpenFile)
{
    // A writable array, because mkdtemp replaces the X's in place.
    char dir[] = "/tmp/tovano-vol-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/file";
    FSSpec spec{};
    // fnfErr is expected: the file does not exist yet, but the spec is filled in for FSpCreate.
    ASSERT_EQ(PathToFSSpec(path.c_str(), &spec), fnfErr);
    ASSERT_EQ(FSpCreate(&spec, FOUR_CHAR_CODE("Qvut"), FOUR_CHAR_CODE("TEXT"), 0), noErr);
    SInt16 ref = 0;
    ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &ref), noErr);
    SInt16 volume = 0;
    EXPECT_EQ(PavMscGetVol(ref, &volume), noErr);
    EXPECT_EQ(volume, spec.vRefNum);
    EXPECT_EQ(FSClose(ref), noErr);
    EXPECT_EQ(FSpDelete(&spec), noErr);
    // rmdir removes empty folders only, so the file has to be deleted first.
    rmdir(dir);
}

TEST(SmallUtils, VolumeOfAnUnopenedFileIsAnError)
{
    // 77 is a marker: a failed call must leave the output as it was.
    SInt16 volume = 77;
    EXPECT_NE(PavMscGetVol(-12345, &volume), noErr);
    EXPECT_EQ(volume, 77);
    EXPECT_EQ(PavMscGetVol(1, nullptr), paramErr);
}

}  // namespace

namespace {

// The scaling of PavRdm, checked against the formula in 64-bit arithmetic
// for every Random() value.
TEST(SmallUtils, RandomScalingStaysInRange)
{
    struct Range {
        UInt16 min, max;
    };
    // The maximum is exclusive. Equal bounds give that value, and reversed ones count down: 7, 3
    // runs from 7 to 4.
    const Range ranges[] = {{0, 10}, {5, 5}, {1, 2}, {100, 40000}, {0, 65535}, {7, 3}};
    for (const Range &r : ranges) {
        int seenMax = -1, seenMin = 70000;
        // An int counter, since an SInt16 could not step past 32767 to end the loop.
        for (int v = -32768; v <= 32767; ++v) {
            const UInt16 got = PavRdmScl(SInt16(v), r.min, r.max);
            // Negative values are read as unsigned, so -1 counts as 65535. The product needs 64
            // bits: 65535 * 39900 is past the signed 32-bit range.
            const SInt64 expected = (SInt64(r.min) + SInt64(UInt16(v)) * (SInt64(r.max) - r.min) / 65536) & 0xFFFF;
            ASSERT_EQ(got, expected) << r.min << ".." << r.max << " r " << v;
            if (r.max > r.min) {
                ASSERT_GE(got, r.min);
                ASSERT_LT(got, r.max);
            }
            seenMax = std::max(seenMax, int(got));
            seenMin = std::min(seenMin, int(got));
        }
        if (r.max > r.min) {
            EXPECT_EQ(seenMin, r.min);
            EXPECT_EQ(seenMax, r.max - 1) << "every value of the range is reachable at its top";
        }
    }
    EXPECT_EQ(PavRdmScl(-1, 5, 5), 5);
    EXPECT_EQ(PavRdmScl(-1, 0, 10), 9);  // r = 65535
}

TEST(SmallUtils, KeyMapBits)
{
    UInt8 keys[16] = {};
    keys[0] = 0x02;   // code 1
    keys[7] = 0x80;   // code 63
    keys[15] = 0x80;  // code 127
    EXPECT_EQ(PavMscKeyMapTst(keys, 1), 1);
    EXPECT_EQ(PavMscKeyMapTst(keys, 0), 0);
    EXPECT_EQ(PavMscKeyMapTst(keys, 63), 1);
    EXPECT_EQ(PavMscKeyMapTst(keys, 127), 1);
    // Codes outside 0 to 127 and a null map read as not pressed.
    EXPECT_EQ(PavMscKeyMapTst(keys, 128), 0);
    EXPECT_EQ(PavMscKeyMapTst(keys, -1), 0);
    EXPECT_EQ(PavMscKeyMapTst(nullptr, 1), 0);
}

}  // namespace
