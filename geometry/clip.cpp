#include "geometry/clip.h"

#include <cmath>
#include <limits>

namespace {

bool Finite(TVec2 p) {
    return std::isfinite(p.X) && std::isfinite(p.Y);
}

// Narrows [t0, t1] to where p t <= q holds, for one side of the box; false when nothing is left.
bool ClipSide(double p, double q, double& t0, double& t1) {
    if (p == 0) return q >= 0; // parallel to the side: inside or out altogether
    const double t = q / p;
    if (p < 0) {
        if (t > t1) return false;
        if (t > t0) t0 = t;
    } else {
        if (t < t0) return false;
        if (t < t1) t1 = t;
    }
    return true;
}

// The parameters of base + t d that lie in the box, narrowed from [t0, t1].
bool ClipParameters(const TBox2& box, TVec2 base, TVec2 d, double& t0, double& t1) {
    if (!(box.MinX <= box.MaxX) || !(box.MinY <= box.MaxY)) return false;
    return ClipSide(-d.X, base.X - box.MinX, t0, t1) && ClipSide(d.X, box.MaxX - base.X, t0, t1) &&
           ClipSide(-d.Y, base.Y - box.MinY, t0, t1) && ClipSide(d.Y, box.MaxY - base.Y, t0, t1);
}

} // namespace

bool ClipSegment(const TBox2& box, TVec2& a, TVec2& b) {
    if (!Finite(a) || !Finite(b)) return false;
    const TVec2 d = b - a;
    if (!Finite(d)) return false;
    double t0 = 0, t1 = 1;
    if (!ClipParameters(box, a, d, t0, t1)) return false;
    const TVec2 start = a;
    if (t1 < 1) b = start + t1 * d;
    if (t0 > 0) a = start + t0 * d;
    return true;
}

bool ClipLine(const TBox2& box, TVec2 base, TVec2 direction, bool ray, TVec2& from, TVec2& to) {
    if (!Finite(base) || !Finite(direction)) return false;
    if (direction.X == 0 && direction.Y == 0) return false;
    // A unit direction keeps the parameters in the box's own units, far from overflow.
    const double length = std::hypot(direction.X, direction.Y);
    if (!(length > 0) || !std::isfinite(length)) return false;
    const TVec2 d = (1 / length) * direction;
    const double inf = std::numeric_limits<double>::infinity();
    double t0 = ray ? 0 : -inf, t1 = inf;
    if (!ClipParameters(box, base, d, t0, t1)) return false;
    if (!std::isfinite(t0) || !std::isfinite(t1)) return false; // an unbounded box
    from = base + t0 * d;
    to = base + t1 * d;
    return true;
}
