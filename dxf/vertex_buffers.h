// The fixed buffers of the kinds that need their points before they can draw them, reused from
// entity to entity: memory does not grow with a drawing.
#pragma once

#include "geometry/arbitrary_axis.h"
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
    TLwVertex Vertices[LwPolylineVertices];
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
    TWorldPoint Points[MeshPoints];
    std::size_t Count = 0; // vertices read
};
