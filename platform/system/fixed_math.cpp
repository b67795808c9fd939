#include "platform/system/fixed_math.h"

#include <cstdint>

namespace {

Fixed Saturate(std::int64_t v)
{
    if (v > kFixedMax)
        return kFixedMax;
    if (v < kFixedMin)
        return kFixedMin;
    return Fixed(v);
}

// num / den rounded to the nearest integer, halves away from zero; den > 0.
std::int64_t DivRound(std::int64_t num, std::int64_t den)
{
    const std::int64_t half = den / 2;
    return num >= 0 ? (num + half) / den : -((-num + half) / den);
}

// The quotient as a Fixed: num × 65536 / den, rounded and saturated.
Fixed Quotient(std::int64_t num, std::int64_t den)
{
    if (den == 0)
        return num >= 0 ? kFixedMax : kFixedMin;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // |num| < 2^32 here, so num × 65536 stays inside 64 bits.
    return Saturate(DivRound(num * 65536, den));
}

}  // namespace

Fixed FixMul(Fixed a, Fixed b) { return Saturate(DivRound(std::int64_t(a) * b, 65536)); }

Fixed FixRatio(SInt16 numer, SInt16 denom) { return Quotient(numer, denom); }

Fixed FixDiv(Fixed dividend, Fixed divisor) { return Quotient(dividend, divisor); }

SInt16 FixRound(Fixed x)
{
    std::int64_t r = DivRound(x, 65536);
    return SInt16(r > 32767 ? 32767 : r < -32768 ? -32768 : r);
}
