// Maps drawing coordinates to pixels of the client area: each axis on its own, the world
// rectangle stretched over the whole client area, the results 16-bit as the drawing calls take
// them.
#pragma once

#include <cstdint>

// v clamped to -32768 ... 32767 and then rounded to the nearest, halves away from zero. NaN, which
// only absurd extents can produce, gives 0.
std::int16_t ClampRound(double v);

struct TView {
    std::int16_t ClientLeft = 0;   // pixel x at which WorldLeft is shown
    std::int16_t ClientTop = 0;    // pixel y at which WorldTop is shown
    std::int16_t ClientWidth = 0;  // pixels from WorldLeft to WorldRight
    std::int16_t ClientHeight = 0; // pixels from WorldTop to WorldBottom
    double WorldLeft = 0;
    double WorldRight = 100;
    double WorldTop = 0;
    double WorldBottom = 100;

    // A point's pixel coordinates. Equal extents on an axis count as a span of one unit.
    std::int16_t MapX(double x) const;
    std::int16_t MapY(double y) const;
    // A length in pixels along each axis; ScaleY is negative when the y axis is turned over.
    std::int16_t ScaleX(double d) const;
    std::int16_t ScaleY(double d) const;
};
