#include "render/block_insert.h"

#include "store/drawing_tables.h"

#include <cmath>

namespace {

constexpr double HalfTurn = 180;

// (x, y) scaled and turned counter-clockwise by a frame.
inline void ScaleAndTurn(const TInsertFrame& f, double x, double y, double& rx, double& ry) {
    x *= f.Place.XScale;
    y *= f.Place.YScale;
    rx = x * f.Cos - y * f.Sin;
    ry = x * f.Sin + y * f.Cos;
}

} // namespace

// A block point through every live frame, the innermost first. Worked in locals: through the
// references, every frame would store and reload the point, on the path of its arithmetic.
void TBlockExpansion::Transform(double& x, double& y) const {
    double u = x, v = y;
    for (int k = Depth; k >= 1; --k) {
        const TInsertFrame& f = Frame(k);
        if (!f.OnlyMoves || k < WildDepth) ScaleAndTurn(f, u, v, u, v);
        u += f.Place.X;
        v += f.Place.Y;
    }
    x = u;
    y = v;
}

// Two points at once, each as Transform does it: their arithmetic overlaps.
void TBlockExpansion::Transform(TWorldPoint& a, TWorldPoint& b) const {
    double ax = a.X, ay = a.Y, bx = b.X, by = b.Y;
    for (int k = Depth; k >= 1; --k) {
        const TInsertFrame& f = Frame(k);
        if (!f.OnlyMoves || k < WildDepth) {
            ScaleAndTurn(f, ax, ay, ax, ay);
            ScaleAndTurn(f, bx, by, bx, by);
        }
        ax += f.Place.X;
        ay += f.Place.Y;
        bx += f.Place.X;
        by += f.Place.Y;
    }
    a = {ax, ay};
    b = {bx, by};
}

// An arc of a block inserted straight from the drawing stays an arc, its angles mirrored with
// the scales that mirror it.
void TBlockExpansion::TopLevelArc(TEntityOutput& out, const TReplayRecord& e) {
    const TPlacement& f = Frame(1).Place;
    TArcShape arc;
    arc.Centre = {e.P1, e.P2};
    Transform(arc.Centre.X, arc.Centre.Y);
    arc.RX = e.P3 * f.XScale;
    arc.RY = e.P4 * f.YScale;
    arc.Rotation = e.P7 + f.Rotation;
    double a1 = e.P5, a2 = e.P6;
    if (arc.RY < 0) {
        double t = a1;
        a1 = FullTurn - a2;
        a2 = FullTurn - t;
    }
    if (arc.RX < 0) {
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
    if (e.P6 - e.P5 == FullTurn && a2 == a1) a2 = a1 + FullTurn;
    arc.Start = a1;
    arc.End = a2;
    out.Arc(arc, e.P8);
}

// An arc of a nested insertion becomes a polyline of world points, each offset from the centre
// scaled and turned through every frame.
void TBlockExpansion::NestedArc(TEntityOutput& out, const TReplayRecord& e) {
    double a1 = e.P5, a2 = e.P6;
    if (a2 < a1) a2 += FullTurn;
    double cx = e.P1, cy = e.P2;
    Transform(cx, cy);
    const TInsertFrame& inner = Frame(Depth);
    const double rx = e.P3, ry = e.P4;
    std::size_t count = 0;
    WalkArc(a1, a2, [&](bool, double cosT, double sinT) {
        double u, v;
        const double su = cosT * inner.Place.XScale * rx, sv = sinT * inner.Place.YScale * ry;
        u = su * inner.Cos - sv * inner.Sin;
        v = su * inner.Sin + sv * inner.Cos;
        for (int k = Depth - 1; k >= 1; --k)
            ScaleAndTurn(Frame(k), u, v, u, v);
        ArcPoints[count++] = {cx + u, cy + v};
    });
    out.Polyline(ArcPoints, count, e.P8);
}

void TBlockExpansion::Replay(TEntityOutput& out, const TReplayRecord& e) {
    switch (e.Kind) {
    case KindLine: {
        TWorldPoint a{e.P1, e.P2}, b{e.P3, e.P4};
        Transform(a, b);
        out.Line(a, b, e.P5);
        break;
    }
    case KindPoint: {
        TWorldPoint p{e.P1, e.P2};
        Transform(p.X, p.Y);
        out.Point(p, e.P3);
        break;
    }
    case KindSolid: {
        // The corners in their DXF order; 1, 2, 4, 3 walks the outline.
        TWorldPoint outline[4] = {{e.P1, e.P2}, {e.P3, e.P4}, {e.P7, e.P8}, {e.P5, e.P6}};
        for (TWorldPoint& p : outline)
            Transform(p.X, p.Y);
        out.FilledPolygon(outline, 4, e.P9);
        break;
    }
    case KindInsert: {
        if (e.HasBlock) InsertCopies(out, e.First, e.Last, e.Place, e.Columns, e.Rows);
        break;
    }
    case KindInfiniteLine: {
        // The direction turns and scales with the frames as the difference of two points.
        TWorldPoint base{e.P1, e.P2}, ahead{e.P1 + e.P3, e.P2 + e.P4};
        Transform(base.X, base.Y);
        Transform(ahead.X, ahead.Y);
        out.InfiniteLine(base, {ahead.X - base.X, ahead.Y - base.Y}, e.P5 != 0, e.P6);
        break;
    }
    case KindArc:
        if (Depth == 1)
            TopLevelArc(out, e);
        else
            NestedArc(out, e);
        break;
    default:
        break;
    }
}

int TBlockExpansion::ReplayRings(TEntityOutput& out, const TReplayRecord& header, int index,
                                 int last) {
    const double rings = header.P1, total = header.P2;
    if (!(rings >= 1 && rings <= double(MaxFilledRings) && total >= 0 &&
          total <= double(MaxFilledRingPoints)) ||
        rings != std::floor(rings) || total != std::floor(total))
        return index;
    const std::size_t ringCount = std::size_t(rings), pointCount = std::size_t(total);
    const std::size_t values = ringCount + 2 * pointCount;
    const int records = int((values + EntityParameterCount - 1) / EntityParameterCount);
    if (records > last - index) return last;
    if (!Rings) Rings = std::make_unique<TRingBuffer>();
    TRingBuffer& r = *Rings;
    std::size_t at = 0, sum = 0;
    TEntityRecord e;
    for (int k = 1; k <= records; ++k) {
        if (RecordBudget <= 0) return index + k - 1;
        --RecordBudget;
        Tables.EntityStore.Get(std::int16_t(index + k), &e);
        if (e.Kind != KindRingData) return index + k - 1;
        const double v[EntityParameterCount] = {e.P1, e.P2, e.P3, e.P4, e.P5,
                                                e.P6, e.P7, e.P8, e.P9};
        for (double x : v) {
            if (at >= values) break;
            if (at < ringCount) {
                r.Sizes[at] = !(x >= 0) ? 0 : x > total ? std::uint32_t(total) : std::uint32_t(x);
                sum += r.Sizes[at];
            } else {
                const std::size_t n = at - ringCount;
                if (n % 2 == 0)
                    r.Points[n / 2].X = x;
                else
                    r.Points[n / 2].Y = x;
            }
            ++at;
        }
    }
    if (sum != pointCount) return index + records; // sizes that do not add up: not ours
    for (std::size_t n = 0; n < pointCount; ++n)
        Transform(r.Points[n].X, r.Points[n].Y);
    out.FilledRings(r.Points, r.Sizes, ringCount, header.P3);
    return index + records;
}

void TBlockExpansion::Insert(TEntityOutput& out, std::string_view block,
                             const TPlacement& placement) {
    if (Depth == 0) ++Stamp; // what was read for the last insertion may have changed since
    std::int16_t index;
    if (!FindBlock(Tables, block, index)) return;
    TBlockRecord b;
    Tables.BlockStore.Get(index, &b);
    InsertCopies(out, b.First, b.Last, placement, ArrayCount(placement.Columns),
                 ArrayCount(placement.Rows));
}

const TBlockExpansion::TReplayRecord& TBlockExpansion::Read(std::int16_t index) {
    TReplayRecord& r = Cache->Records[std::uint16_t(index) % ReplayCacheSize];
    if (r.Stamp == Stamp && r.Index == index) return r;
    TEntityRecord e;
    Tables.EntityStore.Get(index, &e);
    r.Stamp = Stamp;
    r.Index = index;
    r.Kind = e.Kind;
    r.P1 = e.P1;
    r.P2 = e.P2;
    r.P3 = e.P3;
    r.P4 = e.P4;
    r.P5 = e.P5;
    r.P6 = e.P6;
    r.P7 = e.P7;
    r.P8 = e.P8;
    r.P9 = e.P9;
    r.HasBlock = false;
    if (e.Kind == KindInsert) {
        TNameRecord name;
        Tables.NameStore.Get(e.NameIndex, &name);
        std::int16_t block;
        if (FindBlock(Tables, std::string_view(name.Characters, name.Length), block)) {
            TBlockRecord b;
            Tables.BlockStore.Get(block, &b);
            r.HasBlock = true;
            r.Place = {r.P1, r.P2, r.P3, r.P4, r.P5};
            r.Place.ColumnSpacing = r.P7;
            r.Place.RowSpacing = r.P8;
            double columns, rows;
            UnpackArray(r.P9, columns, rows);
            r.Columns = ArrayCount(columns);
            r.Rows = ArrayCount(rows);
            r.First = b.First;
            r.Last = b.Last;
        }
    }
    return r;
}

void TBlockExpansion::InsertCopies(TEntityOutput& out, std::int16_t first, std::int16_t last,
                                   const TPlacement& placement, double columns, double rows) {
    if (columns == 1 && rows == 1) {
        InsertBlock(out, first, last, placement, placement.X, placement.Y);
        return;
    }
    // Each copy costs the budget one record besides its own, so that an array of an empty block
    // ends as soon as one of a full block does.
    double c, sn;
    ArrayTurn.Of(placement.Rotation * DegreesToRadians, c, sn);
    for (double row = 0; row < rows; ++row)
        for (double column = 0; column < columns; ++column) {
            if (RecordBudget <= 0) {
                CutShort = true;
                return;
            }
            --RecordBudget;
            const double u = column * placement.ColumnSpacing, v = row * placement.RowSpacing;
            InsertBlock(out, first, last, placement, placement.X + u * c - v * sn,
                        placement.Y + u * sn + v * c);
        }
}

double ArrayCount(double count) {
    if (!(count >= 1)) return 1;
    return count >= MaxArrayCount ? MaxArrayCount : std::floor(count);
}

double PackArray(double columns, double rows) {
    const double c = ArrayCount(columns), r = ArrayCount(rows);
    return c == 1 && r == 1 ? 0 : c * ArrayPacking + r;
}

void UnpackArray(double packed, double& columns, double& rows) {
    if (!(packed > 0)) {
        columns = rows = 1;
        return;
    }
    columns = std::floor(packed / ArrayPacking);
    rows = packed - columns * ArrayPacking;
}

namespace {

// Scales and moves for which a point below 2^130 stays below 2^1000 through InsertStackSize
// frames: (2 * 2^32)^20 * 2^130 and the moves scaled by the frames outside them.
constexpr double TameScale = 0x1p32;
constexpr double TameMove = 0x1p300;

bool IsTame(const TInsertFrame& f) {
    return std::fabs(f.Place.XScale) <= TameScale && std::fabs(f.Place.YScale) <= TameScale &&
           std::fabs(f.Place.X) <= TameMove && std::fabs(f.Place.Y) <= TameMove &&
           std::fabs(f.Cos) <= 1 && std::fabs(f.Sin) <= 1;
}

// x * 1 is x, and with finite points (u * 1 - v * 0) + m is u + m unless m is -0.
bool OnlyMoves(const TInsertFrame& f) {
    return f.Place.XScale == 1 && f.Place.YScale == 1 && f.Cos == 1 && f.Sin == 0 &&
           !(f.Place.X == 0 && std::signbit(f.Place.X)) &&
           !(f.Place.Y == 0 && std::signbit(f.Place.Y));
}

} // namespace

void TBlockExpansion::InsertBlock(TEntityOutput& out, std::int16_t first, std::int16_t last,
                                  const TPlacement& placement, double x, double y) {
    if (Depth >= InsertStackSize) return; // no 21st frame: a self-inserting block ends
    ++Depth;
    TInsertFrame& frame = Stack[Depth - 1];
    frame.Place = placement;
    frame.Place.X = x;
    frame.Place.Y = y;
    FrameTurn.Of(placement.Rotation * DegreesToRadians, frame.Cos, frame.Sin);
    frame.OuterWildDepth = WildDepth;
    if (!IsTame(frame)) WildDepth = Depth;
    frame.OnlyMoves = OnlyMoves(frame);
    if (first != 0) {
        int i = first;
        for (; i <= last && RecordBudget > 0; ++i) {
            --RecordBudget;
            const TReplayRecord& e = Read(std::int16_t(i));
            if (e.Kind == KindFilledRings)
                i = ReplayRings(out, e, i, last);
            else
                Replay(out, e);
        }
        if (i <= last) CutShort = true;
    }
    WildDepth = frame.OuterWildDepth;
    --Depth;
}
