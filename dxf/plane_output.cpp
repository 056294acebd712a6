/*
 * Passes each drawing call on to Out with its points taken through Map and its colour unchanged.
 * Arc and Insert move only the centre or insertion point; radii, angles, scales and rotation go on
 * as given. No call leaves state behind, so they may come in any order.
 */
#include "dxf/plane_output.h"

#include <algorithm>

namespace {

// Long paths are mapped in parts of this many points, joined at their shared ends.
constexpr std::size_t PartPoints = 256;

} // namespace

void TPlaneOutput::Line(TWorldPoint a, TWorldPoint b, double colour) {
    Out.Line(Map(a), Map(b), colour);
}

void TPlaneOutput::Point(TWorldPoint p, double colour) {
    Out.Point(Map(p), colour);
}

void TPlaneOutput::Arc(const TArcShape& arc, double colour) {
    TArcShape moved = arc;
    moved.Centre = Map(arc.Centre);
    Out.Arc(moved, colour);
}

void TPlaneOutput::Polyline(const TWorldPoint* points, std::size_t count, double colour) {
    TWorldPoint part[PartPoints];
    std::size_t start = 0;
    do {
        const std::size_t n = std::min(PartPoints, count - start);
        for (std::size_t i = 0; i < n; ++i)
            part[i] = Map(points[start + i]);
        Out.Polyline(part, n, colour);
        // Steps back one point so that the next part starts where this one ended: 300 points go
        // out as 0 to 255, then 255 to 299. A part of one point advances by one, which ends the
        // loop.
        start += n - (n > 1 ? 1 : 0);
    } while (start + 1 < count);
}

void TPlaneOutput::FilledPolygon(const TWorldPoint* outline, std::size_t count, double colour) {
    TWorldPoint mapped[PartPoints];
    const std::size_t n = std::min(PartPoints, count);
    for (std::size_t i = 0; i < n; ++i)
        mapped[i] = Map(outline[i]);
    Out.FilledPolygon(mapped, n, colour);
}

void TPlaneOutput::Insert(std::string_view block, const TPlacement& placement, double colour) {
    TPlacement moved = placement;
    const TWorldPoint at = Map({placement.X, placement.Y});
    moved.X = at.X;
    moved.Y = at.Y;
    Out.Insert(block, moved, colour);
}
