// Planar entities in their object coordinate system, seen from above in world coordinates: their
// points, arcs and insertions through the axes of their extrusion.
#pragma once

#include "dxf/interpreter_state.h"
#include "geometry/arbitrary_axis.h"
#include "render/entity_output.h"

// The axes of the entity's extrusion (groups 210, 220, 230); the world's for none, for a zero one
// and for one that is not finite.
TObjectAxes EntityAxes(const TEntityFields& e);

TWorldPoint ObjectToWorld(const TObjectAxes& axes, double x, double y, double z);

// An arc of the object plane, its centre at elevation z, as the world sees it: a mirrored plane
// (extrusion 0, 0, -1) mirrors its angles, a tilted one makes it an arc of an ellipse. A whole
// circle stays 0 to 360.
TArcShape ArcToWorld(const TObjectAxes& axes, const TArcShape& arc, double z);

// An insertion into the object plane as a world placement: a mirrored plane mirrors the block's x
// scale, its rotation and its column spacing. A tilted plane is taken as its nearest turn and
// scales.
TPlacement PlacementToWorld(const TObjectAxes& axes, const TPlacement& placement, double z);
