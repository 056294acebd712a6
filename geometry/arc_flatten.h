// Circular arcs and polyline bulges as chords that stray no further from the curve than a
// tolerance the caller gives (say half a pixel in world units). Angles are in radians,
// counter-clockwise from the x axis. Nothing is allocated: vertices go to the caller's functor.
#pragma once

#include "geometry/vector2.h"

#include <cmath>
#include <numbers>

constexpr double FullTurnRadians = 2 * std::numbers::pi;

// No curve is cut into more chords than this, whatever the tolerance: past it the vertices are
// closer than any target can show, and absurd inputs still end quickly.
constexpr int MaxCurveChords = 4096;

// A bulge beyond this (an arc of all but a few millionths of a turn) is taken as this: the circle
// stays within a million chord lengths instead of reaching infinity.
constexpr double MaxBulge = 1e6;

// The counter-clockwise sweep from start to end, in (0, 2 pi]: the reading of DXF arcs and
// ellipses, where an end at or before the start goes once round, and equal angles mean the whole
// turn. 0 when either angle is not finite.
double CounterClockwiseSweep(double start, double end);

// The chords for an arc of the given radius and sweep (either sign) that keep within tolerance,
// between 1 and MaxCurveChords; no chord spans more than a quarter turn. A tolerance that is not
// a positive number gives the cap.
int ChordsForArc(double radius, double sweep, double tolerance);

// Calls vertex(TVec2) for every vertex of the arc from the angle start through sweep (positive
// counter-clockwise, clamped to one turn either way), first and last included: chords + 1 calls.
// False, with no call, for a centre, radius, start or sweep that is not finite or a negative
// radius.
template <typename TVertex>
bool FlattenArc(TVec2 centre, double radius, double start, double sweep, double tolerance,
                TVertex&& vertex) {
    if (!std::isfinite(centre.X) || !std::isfinite(centre.Y) || !std::isfinite(radius) ||
        !std::isfinite(start) || !std::isfinite(sweep) || radius < 0)
        return false;
    if (sweep > FullTurnRadians) sweep = FullTurnRadians;
    if (sweep < -FullTurnRadians) sweep = -FullTurnRadians;
    const int chords = ChordsForArc(radius, sweep, tolerance);
    const double step = sweep / chords;
    // Each vertex turned from the one before: one multiplication instead of a cosine and sine.
    const double cosStep = std::cos(step), sinStep = std::sin(step);
    double c = std::cos(start), s = std::sin(start);
    for (int n = 0; n < chords; ++n) {
        vertex(TVec2{centre.X + radius * c, centre.Y + radius * s});
        const double next = c * cosStep - s * sinStep;
        s = s * cosStep + c * sinStep;
        c = next;
    }
    const double end = start + sweep;
    vertex(TVec2{centre.X + radius * std::cos(end), centre.Y + radius * std::sin(end)});
    return true;
}

// The circle of a bulge segment from `from` to `to` (the tangent of a quarter of the included
// angle, positive counter-clockwise: 1 is a half circle, -1 the other half). False when the
// segment is straight: a bulge of 0, one that is not finite, or from equal to to.
struct TBulgeArc {
    TVec2 Centre;
    double Radius = 0;
    double Start = 0; // the angle of `from` seen from the centre
    double Sweep = 0; // 4 atan(bulge), signed
};
bool ArcOfBulge(TVec2 from, TVec2 to, double bulge, TBulgeArc& arc);

// Calls vertex(TVec2) for the vertices after `from` up to `to`, which is given exactly as the last
// call, so that a polyline's segments chain without repeating a vertex: a straight segment (see
// ArcOfBulge) is the single call vertex(to). A bulge beyond MaxBulge is taken as MaxBulge.
template <typename TVertex>
void FlattenBulge(TVec2 from, TVec2 to, double bulge, double tolerance, TVertex&& vertex) {
    TBulgeArc arc;
    if (ArcOfBulge(from, to, bulge, arc)) {
        bool first = true;
        int left = ChordsForArc(arc.Radius, arc.Sweep, tolerance);
        FlattenArc(arc.Centre, arc.Radius, arc.Start, arc.Sweep, tolerance, [&](TVec2 p) {
            if (first) {
                first = false;
            } else if (--left > 0) {
                vertex(p);
            }
        });
    }
    vertex(to);
}
