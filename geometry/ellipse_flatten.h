// Ellipses and elliptic arcs as DXF ELLIPSE gives them, as chords within a tolerance: the point of
// parameter t is centre + cos t * major + sin t * minor, where minor is the major axis turned a
// quarter turn counter-clockwise and scaled by the ratio.
#pragma once

#include "geometry/arc_flatten.h"
#include "geometry/vector2.h"

#include <cmath>

// Calls vertex(TVec2) for every vertex from the parameter start through sweep (radians; positive
// counter-clockwise, negative clockwise as hatch boundary edges may run; clamped to one turn),
// first and last included. The parameter steps evenly, as on a circle of the larger semi-axis,
// which keeps every chord within tolerance of the ellipse; at most MaxCurveChords chords. The
// ratio is taken as its size: 0 draws the major axis as a line, above 1 the minor axis is the
// longer one, as given. False, with no call, for a zero major axis or any input not finite.
template <typename TVertex>
bool FlattenEllipseSweep(TVec2 centre, TVec2 major, double ratio, double start, double sweep,
                         double tolerance, TVertex&& vertex) {
    ratio = std::fabs(ratio);
    const double a = std::hypot(major.X, major.Y);
    const double largest = a * (ratio > 1 ? ratio : 1);
    if (!(a > 0) || !std::isfinite(largest) || !std::isfinite(ratio) || !std::isfinite(centre.X) ||
        !std::isfinite(centre.Y) || !std::isfinite(start) || !std::isfinite(sweep))
        return false;
    if (sweep > FullTurnRadians) sweep = FullTurnRadians;
    if (sweep < -FullTurnRadians) sweep = -FullTurnRadians;
    const TVec2 minor{-major.Y * ratio, major.X * ratio};
    const int chords = ChordsForArc(largest, sweep, tolerance);
    const double step = sweep / chords;
    // The unit circle turned step by step; the last vertex exactly at the end parameter.
    const double cosStep = std::cos(step), sinStep = std::sin(step);
    double c = std::cos(start), s = std::sin(start);
    for (int n = 0; n < chords; ++n) {
        vertex(TVec2{centre.X + c * major.X + s * minor.X, centre.Y + c * major.Y + s * minor.Y});
        const double next = c * cosStep - s * sinStep;
        s = s * cosStep + c * sinStep;
        c = next;
    }
    c = std::cos(start + sweep);
    s = std::sin(start + sweep);
    vertex(TVec2{centre.X + c * major.X + s * minor.X, centre.Y + c * major.Y + s * minor.Y});
    return true;
}

// The ELLIPSE entity: from the parameter start counter-clockwise to end (groups 41 and 42; see
// CounterClockwiseSweep: equal parameters give the whole ellipse), as FlattenEllipseSweep.
template <typename TVertex>
bool FlattenEllipse(TVec2 centre, TVec2 major, double ratio, double start, double end,
                    double tolerance, TVertex&& vertex) {
    const double sweep = CounterClockwiseSweep(start, end);
    if (!(sweep > 0)) return false;
    return FlattenEllipseSweep(centre, major, ratio, start, sweep, tolerance, vertex);
}
