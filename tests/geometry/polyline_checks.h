// Checks shared by the flattening tests: vertices collected, and how far a curve strays from them.
#pragma once

#include "geometry/vector2.h"

#include <algorithm>
#include <cmath>
#include <vector>

using TPolyline = std::vector<TVec2>;

inline double Distance(TVec2 a, TVec2 b) {
    return std::hypot(a.X - b.X, a.Y - b.Y);
}

inline double DistanceToSegment(TVec2 p, TVec2 a, TVec2 b) {
    const TVec2 d = b - a;
    const double len2 = d.X * d.X + d.Y * d.Y;
    double t = len2 > 0 ? ((p.X - a.X) * d.X + (p.Y - a.Y) * d.Y) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return Distance(p, a + t * d);
}

inline double DistanceToPolyline(TVec2 p, const TPolyline& line) {
    double best = line.empty() ? INFINITY : Distance(p, line.front());
    for (std::size_t i = 1; i < line.size(); ++i)
        best = std::min(best, DistanceToSegment(p, line[i - 1], line[i]));
    return best;
}

// The farthest that curve(t), for t sampled finely over [t0, t1], lies from the polyline.
template <typename TCurve>
double Deviation(const TPolyline& line, double t0, double t1, TCurve curve, int samples = 2000) {
    double worst = 0;
    for (int i = 0; i <= samples; ++i)
        worst = std::max(worst, DistanceToPolyline(curve(t0 + (t1 - t0) * i / samples), line));
    return worst;
}
