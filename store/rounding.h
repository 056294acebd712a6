// Rounding of reals to whole numbers, shared by every part of the program that turns a coordinate,
// colour number or angle into an integer.
#pragma once

#include <cmath>
#include <cstdint>

// The nearest whole number, halves away from zero (2.5 -> 3, -2.5 -> -3), without the fault of
// floor(v + 0.5), which turns 0.49999999999999994 into 1. It is what std::round gives, done here
// without a call into the maths library: every coordinate of a drawing passes through it.
inline double RoundHalfAway(double v) {
    constexpr double Integral = 0x1p52;               // from here on every double is whole
    constexpr double BelowHalf = 0.49999999999999994; // the largest double below 0.5
    if (!(std::fabs(v) < Integral)) return v;         // whole already, infinite, or NaN
    // Without branches (whether a coordinate rounds up or down is anybody's guess, and a wrong
    // guess costs more than the arithmetic): a half and more reaches the next whole number, and
    // the cut towards zero is exact below 2^52. The result keeps the sign of v, a zero's too.
    const double pushed = v + std::copysign(BelowHalf, v);
    return std::copysign(double(std::int64_t(pushed)), v);
}

// Rounded as above, then saturated to the 16-bit range: a colour number or flag word of 1e30
// becomes 32767 rather than whatever an overflowing conversion would give. NaN gives 0.
inline std::int16_t RoundToInt16(double v) {
    double r = RoundHalfAway(v);
    if (!(r == r)) return 0;
    if (r < -32768) return -32768;
    if (r > 32767) return 32767;
    return std::int16_t(r);
}
