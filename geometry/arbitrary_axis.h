// The arbitrary axis rule of DXF: the object coordinate system that an extrusion direction gives
// planar entities (arcs, circles, solids, texts, inserts, 2D polylines), and its points seen from
// above in world coordinates.
#pragma once

#include "geometry/vector2.h"

struct TVec3 {
    double X = 0;
    double Y = 0;
    double Z = 0;
};

// The axes of an object coordinate system in world coordinates: AxisX, AxisY and the normal.
struct TObjectAxes {
    TVec3 AxisX{1, 0, 0};
    TVec3 AxisY{0, 1, 0};
    TVec3 Normal{0, 0, 1};
};

// The axes for the extrusion direction. False, with the world's axes, for a direction of zero
// length or one that is not finite: such an entity is read as if it had no extrusion.
bool AxesOfExtrusion(TVec3 extrusion, TObjectAxes& axes);

// True for the world's own axes (an extrusion of (0, 0, 1)): nothing needs transforming.
bool IsWorld(const TObjectAxes& axes);

// The world x and y of the object point (x, y, z).
TVec2 ToWorld(const TObjectAxes& axes, double x, double y, double z = 0);
