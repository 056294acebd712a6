// What a HATCH needs while it is read: its boundary rings, its pattern lines and the working space
// of its spline edges and pattern fill, in buffers of fixed size (about 0.9 MB, and 2.9 MB more for
// the scan of a pattern fill, a scratch buffer taken by the first pattern fill of a run and shared
// by every later run).
//
// A boundary set holds at most HatchPoints points over HatchRings rings (paths); a hatch with
// more is drawn as its boundary without fill: what was held is outlined and the rest streamed as
// lines while it is read. A pattern keeps its first HatchPatternLines lines and HatchDashes dash
// lengths over all of them; the lines past those are left out.
#pragma once

#include "geometry/hatch_lines.h"
#include "geometry/ring_scan.h"
#include "geometry/spline_flatten.h"
#include "geometry/vector2.h"
#include "render/entity_output.h"
#include "render/scratch_buffer.h"
#include "render/world_geometry.h"

#include <cstddef>
#include <cstdint>
#include <memory>

constexpr std::size_t HatchPoints = MaxFilledRingPoints; // 16384
constexpr std::size_t HatchRings = MaxFilledRings;       // 1024
constexpr std::size_t HatchPatternLines = 256;
constexpr std::size_t HatchDashes = 4096;

struct THatchState {
    // Where in the entity the groups are: before the boundary (91), in it, or after it.
    enum class TPart : std::uint8_t { Head, Paths, After };
    // Edge types of an edge path (72); anything else is read and left out.
    enum class TEdge : std::uint8_t { None, Line, Arc, Ellipse, Spline, Unknown };

    // The boundary in the plane of the hatch, its rings one after another, and the same points in
    // world coordinates for a solid fill.
    TVec2 Points[HatchPoints];
    TWorldPoint World[HatchPoints];
    std::uint32_t Sizes[HatchRings];
    std::size_t PointCount = 0, RingCount = 0;
    std::size_t RingStart = 0; // where the ring being read begins in Points
    bool InRing = false;

    // Past the buffer: the boundary is streamed as lines, each ring closed on its first point.
    bool Streaming = false;
    TVec2 StreamFirst, StreamLast;
    std::size_t StreamRingPoints = 0;
    bool Resolved = false, Shown = false; // the colour, resolved once when streaming begins

    TPart Part = TPart::Head;
    double SolidFlag = 0; // group 70
    bool Gradient = false;
    bool HasGradientColour = false, HasGradientTrueColour = false;
    double GradientColour = 0, GradientTrueColour = 0; // the first 63 and 421

    // The path being read (92): a polyline path's flags and vertices, or an edge path's edge.
    bool PolylinePath = false;
    double Closed = 0; // 73 of a polyline path
    bool HasVertex = false, VertexHasY = false;
    TVec2 Vertex;
    double VertexBulge = 0;
    bool HasPrevious = false;
    TVec2 Previous, FirstVertex;
    double PreviousBulge = 0;

    TEdge Edge = TEdge::None;
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, Size = 0, Start = 0, End = 0, Ccw = 1;
    double OpenX = 0, OpenCode = 0; // a spline edge's point waiting for its y
    TSplineData Spline;

    // The pattern lines (53, 43 ... 46, 49), in the hatch's plane, scaled and turned as given.
    struct TPatternLine {
        double Angle = 0; // degrees
        TVec2 Base, Offset;
        std::size_t FirstDash = 0, DashCount = 0;
    };
    TPatternLine Lines[HatchPatternLines];
    double Dashes[HatchDashes];
    std::size_t LineCount = 0, DashCount = 0;
    bool LineOpen = false; // the last 53 found room

    // Taken at the first pattern fill, as the last one left it: Load resets what the scan reads.
    TScratch<TRingScan, TScratchReuse::AsLeft> Scan;
};
