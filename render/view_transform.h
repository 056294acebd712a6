// Maps drawing coordinates to pixels of the client area: each axis on its own, the world
// rectangle stretched over the whole client area, the results 16-bit as the drawing calls take
// them.
#pragma once

#include "render/world_geometry.h"
#include "store/rounding.h"

#include <cmath>
#include <cstdint>

// v clamped to -32768 ... 32767 and then rounded to the nearest, halves away from zero. NaN, which
// only absurd extents can produce, gives 0. Inline, as the maps below: every point of a drawing
// passes through them.
inline std::int16_t ClampRound(double v) {
    constexpr double LowestPixel = -32768;
    constexpr double HighestPixel = 32767;
    if (std::isnan(v)) return 0;
    if (v < LowestPixel) v = LowestPixel;
    if (v > HighestPixel) v = HighestPixel;
    return std::int16_t(RoundHalfAway(v));
}

struct TView {
    std::int16_t ClientLeft = 0;   // pixel x at which WorldLeft is shown
    std::int16_t ClientTop = 0;    // pixel y at which WorldTop is shown
    std::int16_t ClientWidth = 0;  // pixels from WorldLeft to WorldRight
    std::int16_t ClientHeight = 0; // pixels from WorldTop to WorldBottom
    double WorldLeft = 0;
    double WorldRight = 100;
    double WorldTop = 0;
    double WorldBottom = 100;

    // A view the person zoomed or panned to cuts lines at the edges of the pixel range that the
    // drawing calls take, where a clamp of their ends would bend them (render/draw_output.h).
    bool CutsFarLines = false;

    // A point's pixel coordinates. Equal extents on an axis count as a span of one unit. The
    // order of the operations is fixed, so that every map rounds the same way; the span is taken
    // afresh on every call, as the extents may change while the header is read.
    std::int16_t MapX(double x) const { return ClampRound(PixelX(x)); }
    std::int16_t MapY(double y) const { return ClampRound(PixelY(y)); }
    // The same before the rounding.
    double PixelX(double x) const {
        double d = x - WorldLeft;
        d = d * ClientWidth;
        d = d / Span(WorldLeft, WorldRight);
        return d + ClientLeft;
    }
    double PixelY(double y) const {
        double d = y - WorldTop;
        d = d * ClientHeight;
        d = d / Span(WorldTop, WorldBottom);
        return d + ClientTop;
    }
    // A length in pixels along each axis; ScaleY is negative when the y axis is turned over.
    std::int16_t ScaleX(double d) const {
        return ClampRound((ClientWidth * d) / Span(WorldLeft, WorldRight));
    }
    std::int16_t ScaleY(double d) const {
        return ClampRound((ClientHeight * d) / Span(WorldTop, WorldBottom));
    }

    // The span between two extents that the maps divide by: equal extents count as one unit.
    static double Span(double low, double high) {
        constexpr double ZeroSpanReplacement = 1; // one drawing unit
        const double span = high - low;
        return span == 0 ? ZeroSpanReplacement : span;
    }
};

// Pixels left free on each side of a fitted drawing.
constexpr int FitMargin = 10;

// Makes view show box whole and centred in its client area, with one scale for both axes and y
// growing upwards, FitMargin pixels from the edges. A box of no width or height is shown at the
// scale of its other side; a single point, at a scale of one unit to the client's smaller side.
// False, with view unchanged, for an empty box or one whose size no double holds.
bool FitView(TView& view, const TWorldBox& box);

// The view zoomed by factor (above 1: closer) about the client pixel (x, y), which keeps showing
// the same world point. The view itself when the result would lose its extents to rounding or
// overflow.
TView ZoomedAbout(const TView& view, double x, double y, double factor);
// The view moved with the picture: what showed at a pixel shows dx, dy pixels further.
TView Panned(const TView& view, double dx, double dy);
