#include "render/draw_output.h"

#include "geometry/clip.h"
#include "render/curve_walker.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr double PointArm = 3; // pixels either side of a point's centre

} // namespace

void TDrawOutput::Line(TWorldPoint a, TWorldPoint b, double colour) {
    std::int16_t x1 = View.MapX(a.X);
    std::int16_t y1 = View.MapY(a.Y);
    std::int16_t x2 = View.MapX(b.X);
    std::int16_t y2 = View.MapY(b.Y);
    SelectColourPen(Window, ToMetafile, colour);
    OutMoveTo(Window, ToMetafile, x1, y1);
    OutLineTo(Window, ToMetafile, x2, y2);
}

void TDrawOutput::Point(TWorldPoint p, double colour) {
    double x = View.MapX(p.X);
    double y = View.MapY(p.Y);
    SelectColourPen(Window, ToMetafile, colour);
    OutMoveTo(Window, ToMetafile, ClampRound(x - PointArm), ClampRound(y));
    OutLineTo(Window, ToMetafile, ClampRound(x + PointArm), ClampRound(y));
    OutMoveTo(Window, ToMetafile, ClampRound(x), ClampRound(y - PointArm));
    OutLineTo(Window, ToMetafile, ClampRound(x), ClampRound(y + PointArm));
}

void TDrawOutput::Arc(const TArcShape& arc, double colour) {
    std::int16_t cx = View.MapX(arc.Centre.X);
    std::int16_t cy = View.MapY(arc.Centre.Y);
    double a0 = RoundHalfAway(arc.Start);
    double a1 = RoundHalfAway(arc.End);
    if (a1 < a0) a1 += FullTurn;
    double rx = std::abs(int(View.ScaleX(arc.RX)));
    double ry = std::abs(int(View.ScaleY(arc.RY)));
    ArcPolyline(cx, cy, a0, a1, rx, ry, arc.Rotation, colour);
}

void TDrawOutput::ArcPolyline(std::int16_t cx, std::int16_t cy, double a0, double a1, double rx,
                              double ry, double rotation, double colour) {
    SelectColourPen(Window, ToMetafile, colour);
    double cosPhi, sinPhi;
    ArcTurn.Of(rotation * DegreesToRadians, cosPhi, sinPhi);
    WalkArc(a0, a1, [&](bool first, double cosT, double sinT) {
        double c = rx * cosT;
        double sn = ry * sinT;
        double dx = c * cosPhi - sn * sinPhi;
        double dy = c * sinPhi + sn * cosPhi;
        std::int16_t x = ClampRound(cx + dx);
        std::int16_t y = ClampRound(cy - dy); // pixel y grows downwards
        if (first)
            OutMoveTo(Window, ToMetafile, x, y);
        else
            OutLineTo(Window, ToMetafile, x, y);
    });
}

void TDrawOutput::Polyline(const TWorldPoint* points, std::size_t count, double colour) {
    SelectColourPen(Window, ToMetafile, colour);
    for (std::size_t n = 0; n < count; ++n) {
        std::int16_t x = View.MapX(points[n].X);
        std::int16_t y = View.MapY(points[n].Y);
        if (n == 0)
            OutMoveTo(Window, ToMetafile, x, y);
        else
            OutLineTo(Window, ToMetafile, x, y);
    }
}

void TDrawOutput::FilledPolygon(const TWorldPoint* outline, std::size_t count, double colour) {
    Pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        Pixels[i] = {View.MapX(outline[i].X), View.MapY(outline[i].Y)};
    OutPolygon(Window, ToMetafile, Pixels.data(), int(count), colour);
}

void TDrawOutput::FilledRings(const TWorldPoint* points, const std::uint32_t* ringSizes,
                              std::size_t ringCount, double colour) {
    Pixels.clear();
    RingPixels.clear();
    for (std::size_t i = 0; i < ringCount; points += ringSizes[i], ++i) {
        const std::size_t start = Pixels.size();
        for (std::uint32_t k = 0; k < ringSizes[i]; ++k) {
            const POINT p{View.MapX(points[k].X), View.MapY(points[k].Y)};
            if (Pixels.size() > start && Pixels.back().x == p.x && Pixels.back().y == p.y) continue;
            Pixels.push_back(p);
        }
        // The ring closes on its first pixel: a last one equal to it adds nothing.
        if (Pixels.size() > start + 1 && Pixels.back().x == Pixels[start].x &&
            Pixels.back().y == Pixels[start].y)
            Pixels.pop_back();
        if (Pixels.size() < start + 2)
            Pixels.resize(start);
        else
            RingPixels.push_back(int(Pixels.size() - start));
    }
    if (RingPixels.empty()) return;
    OutPolyPolygon(Window, ToMetafile, Pixels.data(), RingPixels.data(), int(RingPixels.size()),
                   colour);
}

void TDrawOutput::Insert(std::string_view block, const TPlacement& placement, double) {
    Blocks.Insert(*this, block, placement);
}

void TDrawOutput::TextStart(double colour) {
    SelectColourPen(Window, ToMetafile, colour);
}

void TDrawOutput::InfiniteLine(TWorldPoint base, TWorldPoint direction, bool ray, double colour) {
    const TBox2 box{
        std::fmin(View.WorldLeft, View.WorldRight), std::fmin(View.WorldTop, View.WorldBottom),
        std::fmax(View.WorldLeft, View.WorldRight), std::fmax(View.WorldTop, View.WorldBottom)};
    TVec2 from, to;
    if (ClipLine(box, {base.X, base.Y}, {direction.X, direction.Y}, ray, from, to))
        Line({from.X, from.Y}, {to.X, to.Y}, colour);
}
