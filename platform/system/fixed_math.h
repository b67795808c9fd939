// Fixed-point arithmetic on 16.16 numbers (Fixed): the high 16 bits the
// integer part, the low 16 bits the fraction.
//
// Every result is rounded to the nearest representable value, halves away
// from zero, and saturates at the ends of the 32-bit range instead of
// wrapping.  A division by zero answers the end of the range on the side of
// the dividend's sign (0x7FFFFFFF for a dividend of 0 or more, 0x80000000 for
// a negative one).
#pragma once

#include "platform/toolbox_types.h"

constexpr Fixed kFixedOne = 0x10000;
constexpr Fixed kFixedMax = 0x7FFFFFFF;
constexpr Fixed kFixedMin = SInt32(0x80000000);

// a × b.
Fixed FixMul(Fixed a, Fixed b);
// numer / denom as a Fixed.
Fixed FixRatio(SInt16 numer, SInt16 denom);
// dividend / divisor; both are Fixed (or both plain integers: the ratio is
// the same).
Fixed FixDiv(Fixed dividend, Fixed divisor);
// The nearest integer, halves away from zero.
SInt16 FixRound(Fixed x);
