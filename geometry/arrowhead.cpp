/*
 * Builds the triangle from one vector along the line and one across it, giving up when a length or
 * corner is unusable.
 */
#include "geometry/arrowhead.h"

#include <cmath>

bool ClosedArrowhead(TVec2 tip, TVec2 from, double size, TVec2 (&corners)[3]) {
    if (!(size > 0) || !std::isfinite(size)) return false;
    const TVec2 back = from - tip;
    const double length = std::hypot(back.X, back.Y);
    if (!(length > 0) || !std::isfinite(length)) return false;
    const TVec2 along = (size / length) * back;
    // A sixth to either side: size 3 gives a base 1 wide.
    const TVec2 across = (1.0 / 6.0) * TVec2{-along.Y, along.X};
    const TVec2 base = tip + along;
    corners[0] = tip;
    corners[1] = base + across;
    corners[2] = base - across;
    for (const TVec2& c : corners)
        if (!std::isfinite(c.X) || !std::isfinite(c.Y)) return false;
    return true;
}
