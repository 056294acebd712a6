// The one walk of arcs and circles: vertices at the multiples of 10 degrees of the parameter,
// from round(a0 / 10) to round(a1 / 10), the segments capped so that absurd angles cannot stall
// a run. Drawing on the window, block insertion and measuring all step their curves with it.
#pragma once

#include "store/rounding.h"

#include <cstdint>
#include <numbers>

constexpr double ArcDegreesPerStep = 10;
constexpr double ArcStep = std::numbers::pi / 18; // the step in radians
constexpr double DegreesToRadians = std::numbers::pi / 180;
constexpr double FullTurn = 360; // degrees

// Past this many segments the vertices would only go round the same ellipse again.
constexpr std::int64_t MaxArcSegments = 3600;

// The cosine and sine of the parameter k x ArcStep: the same values as computing them, taken
// from a table for the steps that drawings use.
void ArcVertex(double k, double& cosT, double& sinT);

// Calls vertex(first, cosT, sinT) for every vertex of the arc from a0 to a1 degrees, first for
// the one a polyline starts at. Nothing when the end comes before the start (NaN included).
template <typename TVertex>
void WalkArc(double a0, double a1, TVertex vertex) {
    const double k0 = RoundHalfAway(a0 / ArcDegreesPerStep);
    const double k1 = RoundHalfAway(a1 / ArcDegreesPerStep);
    if (!(k0 <= k1)) return;
    const std::int64_t segments =
        k1 - k0 > double(MaxArcSegments) ? MaxArcSegments : std::int64_t(k1 - k0);
    for (std::int64_t n = 0; n <= segments; ++n) {
        double cosT, sinT;
        ArcVertex(k0 + double(n), cosT, sinT);
        vertex(n == 0, cosT, sinT);
    }
}
