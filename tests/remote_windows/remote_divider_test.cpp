// The width a divider drag gives a column: whole characters, rounded at half
// a character either way, never below 1 nor above 255 (a long drag stops at
// 255 instead of wrapping around in the width byte).
#include "remote_windows/remote_marks.h"

#include <gtest/gtest.h>

TEST(RemoteDivider, MovedPixelsBecomeWholeCharacters)
{
    constexpr SInt16 cw = 7, hw = 3;
    struct Case {
        UInt8 width;
        SInt16 moved;
        UInt8 want;
    } cases[] = {
        {14, 3, 14},       // under half a character: no change
        {14, 4, 15},       // over half a character: one more
        {14, 7, 15},       {14, 10, 15}, {14, 11, 16},
        {14, -3, 14},      // under half a character back
        {14, -4, 13},      {14, -7, 13}, {14, -11, 12},
        {2, -30, 1},       // never below one character
        {250, 100, 255},   // a long drag stops at 255
        {255, 7, 255},     {9, 2000, 255},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " moved " + std::to_string(c.moved));
        EXPECT_EQ(WinRmtLstDivWid(c.width, c.moved, cw, hw), c.want);
    }
}
