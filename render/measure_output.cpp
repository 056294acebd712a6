/*
 * Grows the one Box by world points, ignoring colour: filled shapes go through Polyline, arcs
 * through WalkArc's vertices, and inserts through Blocks with this object as the target. Nothing
 * here resets Box, so successive entities accumulate.
 */
#include "render/measure_output.h"

#include "render/curve_walker.h"

#include <cmath>

void TMeasureOutput::Line(TWorldPoint a, TWorldPoint b, double) {
    Box.Add(a);
    Box.Add(b);
}

void TMeasureOutput::Point(TWorldPoint p, double) {
    Box.Add(p);
}

// The angles as drawing takes them: whole degrees, the end after the start.
void TMeasureOutput::Arc(const TArcShape& arc, double) {
    double a0 = RoundHalfAway(arc.Start);
    double a1 = RoundHalfAway(arc.End);
    // 350 to 10 becomes 350 to 370; angles that round to the same degree stay equal, with no turn
    // added.
    if (a1 < a0) a1 += FullTurn;
    double cosPhi, sinPhi;
    ArcTurn.Of(arc.Rotation * DegreesToRadians, cosPhi, sinPhi);
    const double rx = std::abs(arc.RX), ry = std::abs(arc.RY);
    WalkArc(a0, a1, [&](bool, double cosT, double sinT) {
        double c = rx * cosT;
        double sn = ry * sinT;
        // Scaled before turned: with rx 2 and a quarter turn, parameter 0 lands 2 above the
        // centre.
        Box.Add({arc.Centre.X + c * cosPhi - sn * sinPhi, arc.Centre.Y + c * sinPhi + sn * cosPhi});
    });
}

void TMeasureOutput::Polyline(const TWorldPoint* points, std::size_t count, double) {
    for (std::size_t i = 0; i < count; ++i)
        Box.Add(points[i]);
}

void TMeasureOutput::FilledPolygon(const TWorldPoint* outline, std::size_t count, double) {
    Polyline(outline, count, 0);
}

void TMeasureOutput::FilledRings(const TWorldPoint* points, const std::uint32_t* ringSizes,
                                 std::size_t ringCount, double) {
    // The pointer must advance before i does, while ringSizes[i] is still the ring just measured.
    for (std::size_t i = 0; i < ringCount; points += ringSizes[i], ++i)
        Polyline(points, ringSizes[i], 0);
}

void TMeasureOutput::Insert(std::string_view block, const TPlacement& placement, double) {
    Blocks.Insert(*this, block, placement);
}

void TMeasureOutput::TextStart(double) {}
