// Fixed-point arithmetic against exact rational arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/system/system.h"

namespace {

// The nearest integer of num / den, halves away from zero (den > 0).
std::int64_t Nearest(long double x)
{
    // The half is added to the magnitude and the sign put back afterwards: -2.5 becomes
    // -floor(3.0) = -3, where floor(-2.5 + 0.5) would give -2.
    return x >= 0 ? std::int64_t(std::floor(x + 0.5L)) : -std::int64_t(std::floor(-x + 0.5L));
}

// Exact quotients can exceed 32 bits, so the expected value is held to the Fixed range as the
// result is.
std::int64_t Sat(std::int64_t v) { return v > kFixedMax ? kFixedMax : v < kFixedMin ? kFixedMin : v; }

// With 16 fraction bits the product is a x b / 65536, so 3.0 x 0.5 is 196608 x 32768 / 65536 =
// 98304, or 1.5.
TEST(FixedMath, MultiplicationRoundsAndSaturates)
{
    struct Case {
        Fixed a, b, want;
    } cases[] = {
        {kFixedOne, kFixedOne, kFixedOne},
        {3 * kFixedOne, kFixedOne / 2, 3 * kFixedOne / 2},
        {1, 1, 0},                               // 2^-32 rounds to 0
        {kFixedOne / 2, 1, 1},                   // 2^-17 x 2^16 ... exactly half a unit rounds up
        {-kFixedOne / 2, 1, -1},                 // and away from zero when negative
        {100000, 32767 * kFixedOne, kFixedMax},  // beyond the range saturates
        {-100000, 32767 * kFixedOne, kFixedMin},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FixMul(c.a, c.b), c.want) << c.a << " x " << c.b;
}

TEST(FixedMath, DivisionAndRatioMatchExactQuotients)
{
    const Fixed nums[] = {0, 1, -1, 7, 32767, -32768, 99980, 65536, 123456789, -987654};
    const Fixed dens[] = {1, -1, 3, 7, 65536, 99980, 100000, -7, 32767};
    for (Fixed n : nums)
        for (Fixed d : dens) {
            long double exact = (long double)n * 65536.0L / d;
            EXPECT_EQ(FixDiv(n, d), Sat(Nearest(exact))) << n << " / " << d;
        }
    // A zero divisor saturates by the sign of the numerator.
    EXPECT_EQ(FixDiv(5, 0), kFixedMax);
    EXPECT_EQ(FixDiv(-5, 0), kFixedMin);
    // 65536 / 3 is 21845.33 and goes down; twice that is 43690.67 and goes up to 43691.
    EXPECT_EQ(FixRatio(1, 3), 21845);
    EXPECT_EQ(FixRatio(2, 3), 43691);
    EXPECT_EQ(FixRatio(-2, 3), -43691);
    EXPECT_EQ(FixRatio(-32768, 1), kFixedMin);
    EXPECT_EQ(FixRatio(7, 0), kFixedMax);
}

TEST(FixedMath, RoundingToIntegers)
{
    // The largest Fixed is just under 32768 and would round up to it, which SInt16 cannot hold, so
    // 32767 is expected.
    struct Case {
        Fixed x;
        SInt16 want;
    } cases[] = {{0, 0},       {0x8000, 1},  {0x7FFF, 0},        {-0x8000, -1},      {-0x7FFF, 0},
                 {0x18000, 2}, {0x17FFF, 1}, {kFixedMax, 32767}, {kFixedMin, -32768}};
    for (const Case &c : cases)
        EXPECT_EQ(FixRound(c.x), c.want) << c.x;
}

}  // namespace
