// Hatch patterns: a family of parallel lines, optionally dashed, cut to rings by the even-odd rule
// (the inside of a boundary set with its holes), as segments in the rings' coordinates.
#pragma once

#include "geometry/ring_scan.h"
#include "geometry/vector2.h"

#include <span>
#include <type_traits>

// One line of a pattern as the HATCH entity gives it, already turned and scaled into the hatch's
// coordinates: the lines pass through Base + k Offset for every whole k, at Angle (radians);
// along each, the dash pattern repeats from that point: a positive length is drawn, a negative
// one skipped, 0 is a dot. No dashes, or a pattern of no length, is a solid line.
struct THatchLine {
    double Angle = 0;               // group 53, in radians
    TVec2 Base;                     // groups 43, 44
    TVec2 Offset;                   // groups 45, 46
    std::span<const double> Dashes; // groups 49
};

constexpr double MaxHatchLines = 100000;     // lines of one family across the rings
constexpr double MaxHatchSegments = 1000000; // segments of one call
// A pattern repeated more often than this over one run of the inside is drawn as a solid line:
// at that density the dashes cannot be told apart from one.
constexpr double MaxDashRepeats = 10000;

using TSegmentSink = void (*)(void* context, TVec2 from, TVec2 to);

// Calls sink for every dash (a dot as a segment from a point to itself) of the line family inside
// the rings, line after line. Done; NoSpacing for an offset with no component across the lines
// (or not finite); TooDense, before any call, for more than MaxHatchLines lines across the rings
// or a base point so many spacings away that the lines' numbers cannot be told apart;
// Truncated after MaxHatchSegments calls or MaxScanCrossings; else the outcome of loading the
// rings.
TFillOutcome HatchLinesTo(const TRings& rings, const THatchLine& line, TRingScan& scan,
                          TSegmentSink sink, void* context);

// The same, calling segment(TVec2 from, TVec2 to).
template <typename TSegment>
TFillOutcome HatchLines(const TRings& rings, const THatchLine& line, TRingScan& scan,
                        TSegment&& segment) {
    using TFunctor = std::remove_reference_t<TSegment>;
    return HatchLinesTo(
        rings, line, scan, [](void* c, TVec2 a, TVec2 b) { (*static_cast<TFunctor*>(c))(a, b); },
        const_cast<void*>(static_cast<const void*>(&segment)));
}
