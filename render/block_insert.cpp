#include "render/block_insert.h"

#include "render/primitives.h"
#include "store/rounding.h"

#include <cmath>

namespace {

constexpr double FullTurn = 360;
constexpr double HalfTurn = 180;
constexpr double DegreesPerStep = 10;

const TInsertFrame& Frame(const TRenderState& s, int k) {
    return s.InsertStack[k - 1];
}

// A block point through every live frame, the innermost first.
void Transform(const TRenderState& s, double& x, double& y) {
    for (int k = s.InsertDepth; k >= 1; --k) {
        const TInsertFrame& f = Frame(s, k);
        RotateDeg(s, f.Turn, f.Rotation, x * f.XScale, y * f.YScale, x, y);
        x += f.X;
        y += f.Y;
    }
}

// An arc of a block inserted straight from the drawing: the arc primitive draws it, its angles
// mirrored with the scales that mirror it.
void DrawTopLevelArc(TRenderState& s, const TEntityRecord& e) {
    const TInsertFrame& f = Frame(s, 1);
    double cx = e.P1, cy = e.P2;
    Transform(s, cx, cy);
    double rx = e.P3 * f.XScale;
    double ry = e.P4 * f.YScale;
    double rotation = e.P7 + f.Rotation;
    double a1 = e.P5, a2 = e.P6;
    if (ry < 0) {
        double t = a1;
        a1 = FullTurn - a2;
        a2 = FullTurn - t;
    }
    if (rx < 0) {
        double t = a1;
        a1 = HalfTurn - a2;
        a2 = HalfTurn - t;
    }
    if (a1 > FullTurn) a1 -= FullTurn;
    if (a2 > FullTurn) a2 -= FullTurn;
    if (a1 < 0) a1 += FullTurn;
    if (a2 < 0) a2 += FullTurn;
    if (a2 < a1) a2 += FullTurn;
    // A circle stays a whole circle under every mirror.
    if (double(e.P6) - double(e.P5) == FullTurn && a2 == a1) a2 = a1 + FullTurn;
    DrawArc(s, cx, cy, rx, ry, a1, a2, rotation, e.P8);
}

// An arc of a nested insertion: a polyline of world points, each offset from the centre scaled
// and turned through every frame, then mapped.
void DrawNestedArc(TRenderState& s, const TEntityRecord& e) {
    double a1 = e.P5, a2 = e.P6;
    if (a2 < a1) a2 += FullTurn;
    double cx = e.P1, cy = e.P2;
    Transform(s, cx, cy);
    SelectColourPen(*s.Window, s.ToMetafile, e.P8);
    double k0 = RoundHalfAway(a1 / DegreesPerStep);
    double k1 = RoundHalfAway(a2 / DegreesPerStep);
    if (!(k0 <= k1)) return;
    std::int64_t segments = k1 - k0 > MaxArcSegments ? MaxArcSegments : std::int64_t(k1 - k0);
    const TInsertFrame& inner = Frame(s, s.InsertDepth);
    double rx = e.P3, ry = e.P4;
    for (std::int64_t n = 0; n <= segments; ++n) {
        double cosT, sinT, u, v;
        ArcVertex(s, k0 + double(n), cosT, sinT);
        RotateDeg(s, inner.Turn, inner.Rotation, cosT * inner.XScale * rx, sinT * inner.YScale * ry,
                  u, v);
        for (int k = s.InsertDepth - 1; k >= 1; --k) {
            const TInsertFrame& g = Frame(s, k);
            RotateDeg(s, g.Turn, g.Rotation, u * g.XScale, v * g.YScale, u, v);
        }
        std::int16_t X = s.MapX(cx + u);
        std::int16_t Y = s.MapY(cy + v);
        if (n == 0)
            OutMoveTo(*s.Window, s.ToMetafile, X, Y);
        else
            OutLineTo(*s.Window, s.ToMetafile, X, Y);
    }
}

void DrawRecord(TRenderState& s, const TEntityRecord& e) {
    switch (e.Kind) {
    case KindLine: {
        double x1 = e.P1, y1 = e.P2, x2 = e.P3, y2 = e.P4;
        Transform(s, x1, y1);
        Transform(s, x2, y2);
        DrawLine(s, x1, y1, x2, y2, e.P5);
        break;
    }
    case KindPoint: {
        double x = e.P1, y = e.P2;
        Transform(s, x, y);
        DrawPoint(s, x, y, e.P3);
        break;
    }
    case KindSolid: {
        double x[4] = {e.P1, e.P3, e.P5, e.P7};
        double y[4] = {e.P2, e.P4, e.P6, e.P8};
        for (int i = 0; i < 4; ++i)
            Transform(s, x[i], y[i]);
        DrawSolid(s, x[0], y[0], x[1], y[1], x[2], y[2], x[3], y[3], e.P9);
        break;
    }
    case KindInsert: {
        TNameRecord name;
        s.NameStore.Get(e.NameIndex, &name);
        std::int16_t block;
        if (FindBlock(s, std::string_view(name.Characters, name.Length), block))
            InsertBlock(s, block, e.P1, e.P2, e.P3, e.P4, e.P5);
        break;
    }
    case KindArc:
        if (s.InsertDepth == 1)
            DrawTopLevelArc(s, e);
        else
            DrawNestedArc(s, e);
        break;
    default:
        break;
    }
}

} // namespace

void RotateDeg(const TRenderState& s, const TTurn& turn, double angle, double x, double y,
               double& rx, double& ry) {
    double c, sn;
    turn.Of(angle * s.DegToRad, c, sn);
    rx = x * c - y * sn;
    ry = x * sn + y * c;
}

void InsertBlock(TRenderState& s, std::int16_t blockIndex, double x, double y, double xScale,
                 double yScale, double rotation) {
    if (s.InsertDepth >= InsertStackSize) return; // no 21st frame: a self-inserting block ends
    TBlockRecord b;
    s.BlockStore.Get(blockIndex, &b);
    ++s.InsertDepth;
    s.InsertStack[s.InsertDepth - 1] = {x, y, xScale, yScale, rotation, TTurn()};
    if (b.First != 0)
        for (int i = b.First; i <= b.Last && s.InsertRecordBudget > 0; ++i) {
            --s.InsertRecordBudget;
            TEntityRecord e;
            s.EntityStore.Get(std::int16_t(i), &e);
            DrawRecord(s, e);
        }
    --s.InsertDepth;
}
