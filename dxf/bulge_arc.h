// The arc that a bulge puts between two vertices of a polyline (the tangent of a quarter of its
// angle, negative when it turns clockwise), as points for a polyline: steps of at most 10 degrees
// from the first vertex exactly to the second, so that segments join.
#pragma once

#include "render/world_geometry.h"

#include <cstddef>

// A bulge's arc turns less than a whole turn: at most 36 steps.
constexpr std::size_t MaxBulgePoints = 37;

// Writes the points from a to b into points and returns their number: 2 (a straight segment) for
// a bulge of 0, one that is not finite, or a and b the same point.
std::size_t BulgeArcPoints(TWorldPoint a, TWorldPoint b, double bulge,
                           TWorldPoint (&points)[MaxBulgePoints]);

// Whether the segment after a vertex of this bulge is an arc.
bool IsArcBulge(double bulge);
