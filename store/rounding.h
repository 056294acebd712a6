// Rounding of reals to whole numbers, shared by every part of the program that turns a coordinate,
// colour number or angle into an integer.
#pragma once

#include <cmath>
#include <cstdint>

// The nearest whole number, halves away from zero (2.5 -> 3, -2.5 -> -3). std::round does exactly
// that, without the fault of floor(v + 0.5), which turns 0.49999999999999994 into 1.
inline double RoundHalfAway(double v) {
    return std::round(v);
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
