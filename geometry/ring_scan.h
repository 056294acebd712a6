// Rings (closed polylines) crossed by horizontal lines, by the even-odd rule: the shared sweep of
// polygon fill and hatching. The caller owns one TRingScan (about 2.9 MB) and reuses it.
#pragma once

#include "geometry/vector2.h"

#include <cstddef>
#include <cstdint>
#include <span>

// The rings of one fill: Sizes[i] points each, one after another in Points. A ring is closed from
// its last point back to its first whether or not the file repeats the first; rings may cross
// themselves and each other, and holes may wind either way. Sizes that run past the points are
// cut short at their end.
struct TRings {
    std::span<const TVec2> Points;
    std::span<const std::uint32_t> Sizes;
};

// The edges that one fill may have (horizontal ones are not counted).
constexpr std::size_t MaxFillEdges = 65536;
// The crossings that one fill may compute over all its lines: a bound on its work (a tenth of a
// second or so) however many edges each line meets.
constexpr std::size_t MaxScanCrossings = std::size_t(1) << 22;

enum class TFillOutcome {
    Done,
    Empty,        // no edge that is not horizontal: nothing to fill
    TooManyEdges, // more than MaxFillEdges: the caller draws the boundary instead
    NotFinite,    // a point that is not finite (or overflows when turned)
    NoSpacing,    // hatching only: lines with no distance between them
    TooDense,     // hatching only: more lines than MaxHatchLines across the rings
    Truncated,    // stopped at MaxScanCrossings, or when hatching at MaxHatchSegments
};

class TRingScan {
  public:
    // Takes the rings' edges, the plane turned by minus the angle whose cosine and sine are given
    // (1 and 0 for the plane as it is), so that lines at that angle run along x. Done or Empty
    // leave the scan ready for CrossingsAt; the work is that of sorting the edges.
    TFillOutcome Load(const TRings& rings, double cosAngle = 1, double sinAngle = 0);

    // The extent in y of the loaded edges.
    double MinY() const { return Low; }
    double MaxY() const { return High; }

    // The sorted x of the edges crossing the line at y, each edge covering [its lower y, its upper
    // y): pairs of them bound the inside. y must not decrease from one call to the next after Load.
    // Empty, and Exhausted set, once MaxScanCrossings would be passed.
    std::span<const double> CrossingsAt(double y);
    bool Exhausted() const { return CrossingsLeft == 0; }

  private:
    struct TEdge {
        double YLow, YHigh, XAtLow, Slope; // Slope: dx / dy
    };
    TEdge Edges[MaxFillEdges];
    std::uint32_t Active[MaxFillEdges];
    double Xs[MaxFillEdges];
    std::size_t EdgeCount = 0, NextEdge = 0, ActiveCount = 0, CrossingsLeft = 0;
    double Low = 0, High = 0;
};
