// Clipping to an axis-aligned box (the view in world units): segments, rays and infinite lines.
#pragma once

#include "geometry/vector2.h"

// A box from (MinX, MinY) to (MaxX, MaxY), edges included. A box whose minimum passes its maximum
// on either axis, or with a coordinate that is not a number, holds nothing.
struct TBox2 {
    double MinX = 0;
    double MinY = 0;
    double MaxX = 0;
    double MaxY = 0;
};

// Cuts the segment from a to b to the part inside the box (Liang-Barsky), keeping its direction.
// False when nothing of it is inside, or a coordinate is not finite; a and b are then unchanged.
bool ClipSegment(const TBox2& box, TVec2& a, TVec2& b);

// The part inside the box of the line through base along direction: the whole line (XLINE), or,
// for a ray (RAY), the half from base onwards. From and to are in the order of the direction.
// False when nothing is inside, or for a direction of zero length or an input not finite.
bool ClipLine(const TBox2& box, TVec2 base, TVec2 direction, bool ray, TVec2& from, TVec2& to);
