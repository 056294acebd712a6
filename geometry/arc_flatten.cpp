#include "geometry/arc_flatten.h"

#include <cmath>

double CounterClockwiseSweep(double start, double end) {
    if (!std::isfinite(start) || !std::isfinite(end)) return 0;
    double sweep = std::fmod(end - start, FullTurnRadians);
    if (!(sweep > 0)) sweep += FullTurnRadians; // an end at or before the start goes once round
    return sweep > FullTurnRadians ? FullTurnRadians : sweep;
}

int ChordsForArc(double radius, double sweep, double tolerance) {
    const double quarter = std::numbers::pi / 2;
    double step = quarter;
    if (!(tolerance > 0)) {
        step = 0;
    } else if (tolerance < radius) {
        // A chord spanning the angle a strays r (1 - cos(a / 2)) = 2 r sin^2(a / 4) from the arc.
        step = std::fmin(quarter, 4 * std::asin(std::sqrt(tolerance / (2 * radius))));
    }
    const double chords = std::ceil(std::fabs(sweep) / step);
    if (!(chords < MaxCurveChords)) return MaxCurveChords; // NaN and infinity included
    return chords < 1 ? 1 : int(chords);
}

bool ArcOfBulge(TVec2 from, TVec2 to, double bulge, TBulgeArc& arc) {
    if (!std::isfinite(bulge) || bulge == 0) return false;
    if (bulge > MaxBulge) bulge = MaxBulge;
    if (bulge < -MaxBulge) bulge = -MaxBulge;
    const TVec2 d = to - from;
    const double chord = std::hypot(d.X, d.Y);
    if (!(chord > 0) || !std::isfinite(chord)) return false;
    // The centre lies off the chord's middle along its left normal (-dy, dx), by (1 - b^2) / (4 b)
    // of the chord: on the middle for a half circle, to the left for a shallow left turn.
    const double k = (1 - bulge * bulge) / (4 * bulge);
    const TVec2 middle = 0.5 * (from + to);
    arc.Centre = {middle.X - k * d.Y, middle.Y + k * d.X};
    arc.Radius = chord * (1 + bulge * bulge) / (4 * std::fabs(bulge));
    arc.Start = std::atan2(from.Y - arc.Centre.Y, from.X - arc.Centre.X);
    arc.Sweep = 4 * std::atan(bulge);
    return true;
}
