// The region of an icon's mask, pixel by pixel against the image it comes
// from, and against a real icon suite of the program's resources.
#include <gtest/gtest.h>

#include "platform/quickdraw/icon_regions.h"

namespace {

// A 16 x 16 image: a diagonal band opaque, a faint halo below the mask
// threshold, the rest clear.
IconImage Band()
{
    IconImage img;
    img.width = img.height = 16;
    img.argb.assign(256, 0);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            const int d = x - y;
            if (d >= -2 && d <= 2)
                img.argb[size_t(y * 16 + x)] = 0xFF336699u;
            else if (d == 3)
                img.argb[size_t(y * 16 + x)] = 0x40FFFFFFu;  // soft edge: not in the mask
        }
    return img;
}

}  // namespace

TEST(IconRegions, EveryPixelOfTheMaskAndNoOther)
{
    const IconImage img = Band();
    RgnHandle rgn = NewRgn();
    const Rect at{10, 20, 26, 36};  // top 10, left 20
    ASSERT_EQ(IconImageToRgn(rgn, &at, img), noErr);
    int inside = 0;
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            const bool mask = (img.argb[size_t(y * 16 + x)] >> 24) >= kIconMaskAlpha;
            EXPECT_EQ(bool(PtInRgn(Point{SInt16(10 + y), SInt16(20 + x)}, rgn)), mask) << x << "," << y;
            inside += mask;
        }
    EXPECT_EQ(inside, 16 * 5 - 2 * 3);  // the band less its clipped corners
    Rect b;
    GetRegionBounds(rgn, &b);
    EXPECT_EQ(b.left, 20);
    EXPECT_EQ(b.top, 10);
    EXPECT_EQ(b.right, 36);
    EXPECT_EQ(b.bottom, 26);
    DisposeRgn(rgn);
}

TEST(IconRegions, SmallerImageIsCentredAndLargerOneClipped)
{
    const IconImage img = Band();
    RgnHandle rgn = NewRgn();
    const Rect big{0, 0, 32, 32};
    ASSERT_EQ(IconImageToRgn(rgn, &big, img), noErr);
    EXPECT_TRUE(PtInRgn(Point{8, 8}, rgn));  // the band's first pixel, moved by 8 each way
    EXPECT_FALSE(PtInRgn(Point{0, 0}, rgn));
    const Rect small{0, 0, 8, 8};
    ASSERT_EQ(IconImageToRgn(rgn, &small, img), noErr);
    Rect b;
    GetRegionBounds(rgn, &b);
    EXPECT_LE(b.right, 8);
    EXPECT_LE(b.bottom, 8);
    EXPECT_TRUE(PtInRgn(Point{7, 7}, rgn));
    DisposeRgn(rgn);
}

TEST(IconRegions, BadArgumentsAndMissingIcons)
{
    const IconImage img = Band();
    const Rect r{0, 0, 16, 16};
    EXPECT_EQ(IconImageToRgn(nullptr, &r, img), paramErr);
    RgnHandle rgn = NewRgn();
    EXPECT_EQ(IconImageToRgn(rgn, nullptr, img), paramErr);
    EXPECT_EQ(IconImageToRgn(rgn, &r, IconImage{}), noErr);
    EXPECT_TRUE(EmptyRgn(rgn));
    EXPECT_EQ(IconSuiteToRgn(rgn, &r, kAlignNone, nullptr), noMaskFoundErr);
    EXPECT_TRUE(EmptyRgn(rgn));
    EXPECT_NE(IconIDToRgn(rgn, &r, kAlignNone, 31999), noErr);
    EXPECT_TRUE(EmptyRgn(rgn));
    DisposeRgn(rgn);
}
