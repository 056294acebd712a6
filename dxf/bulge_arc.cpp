/*
 * Turns a polyline segment with a bulge into points along its arc, stepping round from a centre,
 * radius and start angle, with both ends copied rather than computed.
 */
#include "dxf/bulge_arc.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double MaxStep = std::numbers::pi / 18; // 10 degrees

} // namespace

bool IsArcBulge(double bulge) {
    return bulge != 0 && std::isfinite(bulge);
}

std::size_t BulgeArcPoints(TWorldPoint a, TWorldPoint b, double bulge,
                           TWorldPoint (&points)[MaxBulgePoints]) {
    points[0] = a;
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double chord = std::hypot(dx, dy);
    if (!IsArcBulge(bulge) || !(chord > 0) || !std::isfinite(chord)) {
        points[1] = b;
        return 2;
    }
    // The centre lies off the chord's middle, to its left for an arc that turns anticlockwise.
    const double sweep = 4 * std::atan(bulge);
    // A bulge of 1 gives 0, the centre of a half circle; beyond 1 in size the sign flips and the
    // centre crosses the chord.
    const double off = (1 - bulge * bulge) / (4 * bulge); // times the chord
    const double cx = (a.X + b.X) / 2 - dy * off, cy = (a.Y + b.Y) / 2 + dx * off;
    const double radius = std::hypot(a.X - cx, a.Y - cy);
    const double start = std::atan2(a.Y - cy, a.X - cx);
    // A half circle takes 18 steps, and the 1e-9 keeps rounding from making it 19. The cap of 36
    // keeps points[steps] inside the array.
    const std::size_t steps = std::size_t(std::fmax(
        1, std::fmin(double(MaxBulgePoints - 1), std::ceil(std::abs(sweep) / MaxStep - 1e-9))));
    for (std::size_t i = 1; i < steps; ++i) {
        const double t = start + sweep * double(i) / double(steps);
        points[i] = {cx + radius * std::cos(t), cy + radius * std::sin(t)};
    }
    points[steps] = b;
    return steps + 1;
}
