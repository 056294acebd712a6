/*
 * Turns shapes in world coordinates into pixels and draws them in the pen of their colour. The
 * view's mapping in the render state gives the pixel positions, and the state also says whether a
 * metafile is recorded. Lines, crosses and arcs become pen moves and lines, while a solid is one
 * filled polygon. An arc is first reduced to a pixel centre, pixel radii and whole degrees, then
 * walked vertex by vertex with cosines and sines that come from a table where possible.
 */
#include "render/primitives.h"

#include "store/rounding.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// In pixels, not world units, so a cross keeps its size at every scale of the view.
constexpr double PointArm = 3;        // pixels either side of a point's centre
constexpr double DegreesPerStep = 10; // the angle between two arc vertices
constexpr double FullTurn = 360;

TDrawingWindow& Out(TRenderState& s) {
    return *s.Window;
}

// Vertices -360 ... 1079: ten turns back and twenty forward, which covers every arc that angles
// of a drawing give; sines and cosines are a large part of drawing circles otherwise.
constexpr int FirstTabledVertex = -360;
constexpr int TabledVertices = 1440;
const double TabledStep = std::numbers::pi / 18;

// Entry i holds vertex i - 360, so vertex 0 is at index 360. Being filled during static
// initialisation, the table cannot be relied on by initialisers in other source files.
struct TVertexTable {
    double cosines[TabledVertices];
    double sines[TabledVertices];
    TVertexTable() {
        for (int i = 0; i < TabledVertices; ++i) {
            double t = double(FirstTabledVertex + i) * TabledStep;
            cosines[i] = std::cos(t);
            sines[i] = std::sin(t);
        }
    }
};

// Made before main, not on first use: a static inside ArcVertex would be checked every vertex.
const TVertexTable VertexTable;

} // namespace

void ArcVertex(const TRenderState& s, double k, double& cosT, double& sinT) {
    double i = k - FirstTabledVertex;
    // The table holds only for exactly the step it was built with; any other step, or a vertex
    // outside -360 to 1079, is computed below. The index is truncated, so k has to be a whole
    // number, as ArcPolyline passes it.
    if (s.ArcStep == TabledStep && i >= 0 && i < TabledVertices) {
        cosT = VertexTable.cosines[int(i)];
        sinT = VertexTable.sines[int(i)];
        return;
    }
    double t = k * s.ArcStep;
    cosT = std::cos(t);
    sinT = std::sin(t);
}

void DrawLine(TRenderState& s, double x1, double y1, double x2, double y2, double colour) {
    std::int16_t X1 = s.MapX(x1);
    std::int16_t Y1 = s.MapY(y1);
    std::int16_t X2 = s.MapX(x2);
    std::int16_t Y2 = s.MapY(y2);
    SelectColourPen(Out(s), s.ToMetafile, colour);
    OutMoveTo(Out(s), s.ToMetafile, X1, Y1);
    OutLineTo(Out(s), s.ToMetafile, X2, Y2);
}

void DrawPoint(TRenderState& s, double x, double y, double colour) {
    double X = s.MapX(x);
    double Y = s.MapY(y);
    SelectColourPen(Out(s), s.ToMetafile, colour);
    // The arm ends are computed in double and may leave the 16-bit range: a centre at 32766 has
    // its right end at 32769, so each goes through ClampRound.
    OutMoveTo(Out(s), s.ToMetafile, ClampRound(X - PointArm), ClampRound(Y));
    OutLineTo(Out(s), s.ToMetafile, ClampRound(X + PointArm), ClampRound(Y));
    OutMoveTo(Out(s), s.ToMetafile, ClampRound(X), ClampRound(Y - PointArm));
    OutLineTo(Out(s), s.ToMetafile, ClampRound(X), ClampRound(Y + PointArm));
}

void DrawArc(TRenderState& s, double cx, double cy, double rx, double ry, double startAngle,
             double endAngle, double rotation, double colour) {
    std::int16_t CX = s.MapX(cx);
    std::int16_t CY = s.MapY(cy);
    double a0 = RoundHalfAway(startAngle);
    double a1 = RoundHalfAway(endAngle);
    // Makes an arc across 0 degrees run forwards: 350 to 10 becomes 350 to 370, vertices 35, 36
    // and 37. Equal angles stay equal and give a single vertex, so no line; a full circle needs 0
    // to 360.
    if (a1 < a0) a1 += FullTurn;
    // The sign of a scaled radius is dropped, so a negative one draws the same ellipse as its
    // positive counterpart.
    double RX = std::abs(int(s.ScaleX(rx)));
    double RY = std::abs(int(s.ScaleY(ry)));
    ArcPolyline(s, CX, CY, a0, a1, RX, RY, rotation, colour);
}

void ArcPolyline(TRenderState& s, std::int16_t cx, std::int16_t cy, double a0, double a1, double rx,
                 double ry, double rotation, double colour) {
    SelectColourPen(Out(s), s.ToMetafile, colour);
    // The ends snap to the nearest 10 degrees: 14 to 16 is drawn as 10 to 20, while 11 to 14 falls
    // on one vertex and draws no line.
    double k0 = RoundHalfAway(a0 / DegreesPerStep);
    double k1 = RoundHalfAway(a1 / DegreesPerStep);
    // Written as a negation so that a NaN angle also returns here.
    if (!(k0 <= k1)) return;
    // The limit is compared in double before the cast, so a huge span never reaches the integer
    // conversion.
    std::int64_t segments = k1 - k0 > MaxArcSegments ? MaxArcSegments : std::int64_t(k1 - k0);
    double cosPhi, sinPhi;
    // The turn is the same for all vertices, so it is worked out once, outside the loop.
    s.ArcTurn.Of(rotation * s.DegToRad, cosPhi, sinPhi);
    for (std::int64_t n = 0; n <= segments; ++n) {
        double cosT, sinT;
        ArcVertex(s, k0 + double(n), cosT, sinT);
        double c = rx * cosT;
        double sn = ry * sinT;
        // Turns the vertex counter-clockwise about the centre: at 90 degrees the vertex (rx, 0)
        // becomes (0, rx), which lands straight above the centre.
        double dx = c * cosPhi - sn * sinPhi;
        double dy = c * sinPhi + sn * cosPhi;
        std::int16_t X = ClampRound(cx + dx);
        std::int16_t Y = ClampRound(cy - dy); // pixel y grows downwards
        if (n == 0)
            OutMoveTo(Out(s), s.ToMetafile, X, Y);
        else
            OutLineTo(Out(s), s.ToMetafile, X, Y);
    }
}

void DrawSolid(TRenderState& s, double x1, double y1, double x2, double y2, double x3, double y3,
               double x4, double y4, double colour) {
    // DXF lists the corners so that 1-2 and 3-4 run the same way; 1, 2, 4, 3 walks the outline.
    POINT p[4];
    p[0] = {s.MapX(x1), s.MapY(y1)};
    p[1] = {s.MapX(x2), s.MapY(y2)};
    // Corner 3 goes last and corner 4 before it; in the listed order the outline of a square would
    // cross itself.
    p[3] = {s.MapX(x3), s.MapY(y3)};
    p[2] = {s.MapX(x4), s.MapY(y4)};
    TDrawingWindow& w = Out(s);
    SelectColourPen(w, s.ToMetafile, colour);
    HBRUSH brush = CreateSolidBrush(PenPalette[PenSlot(colour)]);
    HGDIOBJ windowBrush = SelectObject(w.WindowDC, brush);
    Polygon(w.WindowDC, p, 4);
    HGDIOBJ metafileBrush;
    // metafileBrush is set only here and read only under the same condition below, so ToMetafile
    // must not change in between.
    if (s.ToMetafile) {
        metafileBrush = SelectObject(w.MetafileDC, brush);
        Polygon(w.MetafileDC, p, 4);
    }
    SelectObject(w.WindowDC, windowBrush);
    if (s.ToMetafile) SelectObject(w.MetafileDC, metafileBrush);
    DeleteObject(brush);
}
