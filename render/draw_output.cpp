/*
 * Draws world-coordinate shapes as pen moves, lines and filled polygons, passing ToMetafile along
 * to the output calls. View maps the points to pixels; when its CutsFarLines is set, lines, arcs,
 * polylines and polygons are worked out in unrounded pixels instead and clipped to the 16-bit
 * range before rounding. Inserts go to Blocks with this object as the output, so the records of a
 * block come back through the same drawing methods.
 */
#include "render/draw_output.h"

#include "geometry/clip.h"
#include "render/curve_walker.h"

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr double PointArm = 3; // pixels either side of a point's centre

// The pixels the drawing calls can name.
constexpr TBox2 PixelRange{-32768, -32768, 32767, 32767};

// A pixel polyline cut to PixelRange: a vertex beyond it ends a stroke at the range's edge, and
// the next stroke begins where the polyline comes back.
class TCutPolyline {
  public:
    TCutPolyline(TDrawingWindow& window, bool toMetafile)
        : Window(window), ToMetafile(toMetafile) {}

    // Takes the vertices in order, each ending a segment from Previous. With x going 0, 40000, 0,
    // the first segment is drawn to 32767; the second moves to 32767, where it re-enters, and
    // draws back to 0.
    void Vertex(TVec2 next) {
        if (Count++ == 0) {
            OutMoveTo(Window, ToMetafile, ClampRound(next.X), ClampRound(next.Y));
            Previous = next;
            // Holds even for a first vertex beyond the range: clipping then shifts the start of
            // the next segment, and the comparison with Previous forces a move.
            PenAtPrevious = true;
            return;
        }
        TVec2 from = Previous, to = next;
        const bool inside = ClipSegment(PixelRange, from, to);
        if (inside) {
            if (!PenAtPrevious || from.X != Previous.X || from.Y != Previous.Y)
                OutMoveTo(Window, ToMetafile, ClampRound(from.X), ClampRound(from.Y));
            OutLineTo(Window, ToMetafile, ClampRound(to.X), ClampRound(to.Y));
        }
        // An end that was cut leaves the pen at the edge of the range, not at next, so the
        // following segment must start with a move.
        PenAtPrevious = inside && to.X == next.X && to.Y == next.Y;
        // The uncut vertex is kept, so that the next segment is clipped along its true slope.
        Previous = next;
    }

  private:
    TDrawingWindow& Window;
    bool ToMetafile;
    int Count = 0;
    TVec2 Previous;
    bool PenAtPrevious = false;
};

// The polygon cut to PixelRange (Sutherland-Hodgman, one edge of the range at a time): inside
// the range it fills the pixels the whole polygon would fill.
std::vector<TVec2> CutToPixelRange(std::vector<TVec2> polygon) {
    struct TEdge {
        bool Vertical; // x = Bound, else y = Bound
        double Bound;
        bool KeepBelow;
    };
    const TEdge edges[] = {{true, PixelRange.MinX, false},
                           {true, PixelRange.MaxX, true},
                           {false, PixelRange.MinY, false},
                           {false, PixelRange.MaxY, true}};
    std::vector<TVec2> cut;
    // Each pass clips what the pass before left. A polygon already emptied stays empty, as the
    // inner loop then never runs.
    for (const TEdge& edge : edges) {
        auto along = [&](TVec2 p) { return edge.Vertical ? p.X : p.Y; };
        auto inside = [&](TVec2 p) {
            return edge.KeepBelow ? along(p) <= edge.Bound : along(p) >= edge.Bound;
        };
        cut.clear();
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            // The modulo closes the outline, pairing the last corner with the first.
            const TVec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            if (inside(a)) cut.push_back(a);
            if (inside(a) != inside(b)) {
                // One end is inside and the other is not, so the divisor cannot be 0. From (32757,
                // 0) to (32777, 20) against 32767, t is 0.5 and the new corner is (32767, 10).
                const double t = (edge.Bound - along(a)) / (along(b) - along(a));
                cut.push_back(edge.Vertical ? TVec2{edge.Bound, a.Y + t * (b.Y - a.Y)}
                                            : TVec2{a.X + t * (b.X - a.X), edge.Bound});
            }
        }
        polygon.swap(cut);
    }
    return polygon;
}

} // namespace

void TDrawOutput::Line(TWorldPoint a, TWorldPoint b, double colour) {
    // The 16-bit ends used further down cannot hold a far pixel; clipping the unrounded line first
    // keeps its slope.
    if (View.CutsFarLines) {
        SelectColourPen(Window, ToMetafile, colour);
        TCutPolyline cut(Window, ToMetafile);
        cut.Vertex({View.PixelX(a.X), View.PixelY(a.Y)});
        cut.Vertex({View.PixelX(b.X), View.PixelY(b.Y)});
        return;
    }
    std::int16_t x1 = View.MapX(a.X);
    std::int16_t y1 = View.MapY(a.Y);
    std::int16_t x2 = View.MapX(b.X);
    std::int16_t y2 = View.MapY(b.Y);
    SelectColourPen(Window, ToMetafile, colour);
    OutMoveTo(Window, ToMetafile, x1, y1);
    OutLineTo(Window, ToMetafile, x2, y2);
}

void TDrawOutput::Point(TWorldPoint p, double colour) {
    // Held as double, so that a centre at 32767 reaches ClampRound as 32770 with the arm added,
    // not wrapped to a negative pixel.
    double x = View.MapX(p.X);
    double y = View.MapY(p.Y);
    SelectColourPen(Window, ToMetafile, colour);
    OutMoveTo(Window, ToMetafile, ClampRound(x - PointArm), ClampRound(y));
    OutLineTo(Window, ToMetafile, ClampRound(x + PointArm), ClampRound(y));
    OutMoveTo(Window, ToMetafile, ClampRound(x), ClampRound(y - PointArm));
    OutLineTo(Window, ToMetafile, ClampRound(x), ClampRound(y + PointArm));
}

void TDrawOutput::Arc(const TArcShape& arc, double colour) {
    if (View.CutsFarLines) return CutArc(arc, colour);
    std::int16_t cx = View.MapX(arc.Centre.X);
    std::int16_t cy = View.MapY(arc.Centre.Y);
    double a0 = RoundHalfAway(arc.Start);
    double a1 = RoundHalfAway(arc.End);
    // An arc from 350 to 20 degrees becomes 350 to 380, four vertices; without the turn WalkArc
    // would see the end before the start and draw nothing.
    if (a1 < a0) a1 += FullTurn;
    // Block insertion can pass a negative radius, but has already mirrored the angles for it;
    // keeping the sign would mirror the arc twice.
    double rx = std::abs(int(View.ScaleX(arc.RX)));
    double ry = std::abs(int(View.ScaleY(arc.RY)));
    ArcPolyline(cx, cy, a0, a1, rx, ry, arc.Rotation, colour);
}

void TDrawOutput::ArcPolyline(std::int16_t cx, std::int16_t cy, double a0, double a1, double rx,
                              double ry, double rotation, double colour) {
    SelectColourPen(Window, ToMetafile, colour);
    double cosPhi, sinPhi;
    ArcTurn.Of(rotation * DegreesToRadians, cosPhi, sinPhi);
    // An arc whose ends round to the same 10-degree step, such as 0 to 4, gives one vertex: a move
    // and no line.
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

// As Arc, in pixels that are not rounded before the vertices are placed, cut to the pixel range.
void TDrawOutput::CutArc(const TArcShape& arc, double colour) {
    const double cx = View.PixelX(arc.Centre.X), cy = View.PixelY(arc.Centre.Y);
    const double rx =
        std::abs(View.ClientWidth * arc.RX / TView::Span(View.WorldLeft, View.WorldRight));
    const double ry =
        std::abs(View.ClientHeight * arc.RY / TView::Span(View.WorldTop, View.WorldBottom));
    double a0 = RoundHalfAway(arc.Start);
    double a1 = RoundHalfAway(arc.End);
    if (a1 < a0) a1 += FullTurn;
    SelectColourPen(Window, ToMetafile, colour);
    double cosPhi, sinPhi;
    ArcTurn.Of(arc.Rotation * DegreesToRadians, cosPhi, sinPhi);
    TCutPolyline cut(Window, ToMetafile);
    // The first flag is not needed, since the cut polyline makes its own first vertex a move.
    WalkArc(a0, a1, [&](bool, double cosT, double sinT) {
        double c = rx * cosT;
        double sn = ry * sinT;
        cut.Vertex({cx + c * cosPhi - sn * sinPhi, cy - (c * sinPhi + sn * cosPhi)});
    });
}

void TDrawOutput::Polyline(const TWorldPoint* points, std::size_t count, double colour) {
    SelectColourPen(Window, ToMetafile, colour);
    if (View.CutsFarLines) {
        TCutPolyline cut(Window, ToMetafile);
        for (std::size_t n = 0; n < count; ++n)
            cut.Vertex({View.PixelX(points[n].X), View.PixelY(points[n].Y)});
        return;
    }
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
    if (View.CutsFarLines) {
        std::vector<TVec2> polygon(count);
        for (std::size_t i = 0; i < count; ++i)
            polygon[i] = {View.PixelX(outline[i].X), View.PixelY(outline[i].Y)};
        polygon = CutToPixelRange(std::move(polygon));
        if (polygon.empty()) return;
        // Clipping can add or remove corners (a square losing one corner has five), so the size
        // comes from the cut polygon, not from count.
        Pixels.resize(polygon.size());
        for (std::size_t i = 0; i < polygon.size(); ++i)
            Pixels[i] = {ClampRound(polygon[i].X), ClampRound(polygon[i].Y)};
        OutPolygon(Window, ToMetafile, Pixels.data(), int(Pixels.size()), colour);
        return;
    }
    Pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        Pixels[i] = {View.MapX(outline[i].X), View.MapY(outline[i].Y)};
    OutPolygon(Window, ToMetafile, Pixels.data(), int(count), colour);
}

// The insert's own colour is ignored: the replayed records bring theirs. Nested inserts are
// expanded inside Blocks and do not pass through here again.
void TDrawOutput::Insert(std::string_view block, const TPlacement& placement, double) {
    Blocks.Insert(*this, block, placement);
}

void TDrawOutput::TextStart(double colour) {
    SelectColourPen(Window, ToMetafile, colour);
}

void TDrawOutput::InfiniteLine(TWorldPoint base, TWorldPoint direction, bool ray, double colour) {
    // The view's edges may run either way, so they are sorted into a proper minimum and maximum
    // before clipping.
    const TBox2 box{
        std::fmin(View.WorldLeft, View.WorldRight), std::fmin(View.WorldTop, View.WorldBottom),
        std::fmax(View.WorldLeft, View.WorldRight), std::fmax(View.WorldTop, View.WorldBottom)};
    TVec2 from, to;
    // Only the stretch inside the view is drawn, as an ordinary line; one that misses the view
    // draws nothing.
    if (ClipLine(box, {base.X, base.Y}, {direction.X, direction.Y}, ray, from, to))
        Line({from.X, from.Y}, {to.X, to.Y}, colour);
}
