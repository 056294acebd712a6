// The closed filled arrowhead of leaders: a triangle whose tip touches the point it marks.
#pragma once

#include "geometry/vector2.h"

// The corners of the arrowhead at tip, pointing away from from: the tip, then the two ends of its
// base, size back along the line and a third of size wide. False, with nothing set, for a size
// that is not positive and finite, for from on tip, or for points that are not finite.
bool ClosedArrowhead(TVec2 tip, TVec2 from, double size, TVec2 (&corners)[3]);
