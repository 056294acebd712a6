// The fixed buffers of the kinds that need their points before they can draw them, reused from
// entity to entity: memory does not grow with a drawing. The big arrays are scratch buffers
// (render/scratch_buffer.h), taken when a kind is first drawn.
#pragma once

#include "geometry/arbitrary_axis.h"
#include "geometry/spline_flatten.h"
#include "render/scratch_buffer.h"
#include "render/world_geometry.h"

#include <cstddef>

// An LWPOLYLINE gives its extrusion after its vertices: they wait here for it. One of more
// vertices is drawn as it streams, in the world's plane (its extrusion comes too late for it).
constexpr std::size_t LwPolylineVertices = 4096;

struct TLwVertex {
    double X = 0;
    double Y = 0;
    double Bulge = 0;
    // Widths at the start and end of the segment after the vertex; negative: the polyline's
    // constant width.
    double StartWidth = -1;
    double EndWidth = -1;
};

struct TLwPolylineState {
    // Read below Count only, which each LWPOLYLINE starts at 0.
    TScratchArray<TLwVertex, LwPolylineVertices, TScratchReuse::AsLeft> Vertices;
    std::size_t Count = 0;
    bool Streaming = false; // the buffer overflowed: each vertex is drawn as it comes
    TLwVertex First, Last;  // while streaming
    TLwVertex Open;         // the vertex being read
    bool HasOpen = false;
    bool Resolved = false; // the colour is resolved once, at the first segment
    bool Shown = false;
    double Flags = 0, Elevation = 0, Width = 0;
};

// A polyface mesh's points, and a polygon mesh's first and previous rows (half each). Faces
// that name a point past the buffer leave those edges out; a mesh whose rows are longer than
// half the buffer is drawn by its rows only.
constexpr std::size_t MeshPoints = 16384;

struct TMeshState {
    // A face may name a point that no vertex of its mesh wrote: it finds what a new buffer holds.
    TScratchArray<TWorldPoint, MeshPoints, TScratchReuse::AsNew> Points;
    std::size_t Count = 0; // vertices read
};

// A SPLINE's knots, weights and points as read, and the vertices of its curve: about 620 KB, a
// scratch buffer of the session; each SPLINE resets its counts and reads only what it wrote.
// Past the capacity of its control points the spline is drawn as its control polygon, what was
// held at once and the rest streamed as lines; fit points past it are left out of their polygon.
struct TSplineState {
    TSplineData Data;
    TWorldPoint Curve[MaxSplineChords + 1];
    std::size_t Count = 0;
    double OpenX = 0;      // the x of the point being read, which its y completes
    double OpenCode = 0;   // its group: 10, 11, 12 or 13; 0 for none
    bool Resolved = false; // the colour is resolved once, when something is first drawn
    bool Shown = false;
    bool Streaming = false; // the control points overflowed: each is drawn as it comes
    TWorldPoint Last;
};
