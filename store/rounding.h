// Rounding of reals to whole numbers, shared by every part of the program that turns a coordinate,
// colour number or angle into an integer.
#pragma once

#include <cmath>

// The nearest whole number, halves away from zero (2.5 -> 3, -2.5 -> -3). std::round does exactly
// that, without the fault of floor(v + 0.5), which turns 0.49999999999999994 into 1.
inline double RoundHalfAway(double v) {
    return std::round(v);
}
