// The drawing primitives: lines, point crosses, arcs and circles as 10-degree polylines, and
// filled solids, from world coordinates through the view onto the run's output targets.
#pragma once

#include "render/render_state.h"

#include <cstdint>

void DrawLine(TRenderState& state, double x1, double y1, double x2, double y2, double colour);
// A cross of two arms reaching 3 pixels either side of the point.
void DrawPoint(TRenderState& state, double x, double y, double colour);
// An arc of the ellipse with semi-axes rx and ry about (cx, cy), from startAngle to endAngle
// (degrees, counter-clockwise), turned by rotation degrees.
void DrawArc(TRenderState& state, double cx, double cy, double rx, double ry, double startAngle,
             double endAngle, double rotation, double colour);
// The pixel polyline of DrawArc: vertices at the multiples of 10 degrees of the parameter from
// round(a0 / 10) to round(a1 / 10); a0 and a1 are whole degrees, RX and RY whole pixels.
void ArcPolyline(TRenderState& state, std::int16_t cx, std::int16_t cy, double a0, double a1,
                 double rx, double ry, double rotation, double colour);
// A filled quadrilateral; the corners come in DXF order and are filled in the order 1, 2, 4, 3.
void DrawSolid(TRenderState& state, double x1, double y1, double x2, double y2, double x3,
               double y3, double x4, double y4, double colour);

// The cosine and sine of the arc vertex k, at k x ArcStep radians: the same values as computing
// them, taken from a table for the steps drawings use.
void ArcVertex(const TRenderState& state, double k, double& cosT, double& sinT);

// Vertex steps k0 ... k1 of an arc, with the walk bounded so that absurd angles cannot stall the
// run: past MaxArcSegments segments the vertices only go round the same ellipse again.
constexpr std::int64_t MaxArcSegments = 3600;
