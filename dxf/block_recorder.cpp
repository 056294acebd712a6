/*
 * Turns drawing calls into entity records in the drawing tables. Each shape packs its numbers into
 * one fixed-size parameter array, or several for filled rings, and passes through Keep, which also
 * extends the open block's range of records. The order of the numbers is the record's format, so
 * whatever replays a record must read them in the same order.
 */
#include "dxf/block_recorder.h"

#include "render/block_insert.h"

namespace {

constexpr std::size_t SolidCorners = 4;

} // namespace

void TBlockRecorder::Keep(std::uint8_t kind, const double (&parameters)[EntityParameterCount],
                          std::string_view name) {
    // The record is stored even when no block is open; only the range update depends on that.
    const std::int16_t index = StoreEntity(Tables, kind, parameters, {}, name);
    if (Block.Open) {
        Block.Record.Last = index;
        // First is set once, by the block's first record; 0 means none yet, while Last moves with
        // each record.
        if (Block.Record.First == 0) Block.Record.First = index;
    }
}

void TBlockRecorder::Line(TWorldPoint a, TWorldPoint b, double colour) {
    // Parameters left out of the braces are zero.
    Keep(KindLine, {a.X, a.Y, b.X, b.Y, colour}, Block.Name.View());
}

void TBlockRecorder::Point(TWorldPoint p, double colour) {
    Keep(KindPoint, {p.X, p.Y, colour}, Block.Name.View());
}

void TBlockRecorder::Arc(const TArcShape& arc, double colour) {
    Keep(KindArc,
         {arc.Centre.X, arc.Centre.Y, arc.RX, arc.RY, arc.Start, arc.End, arc.Rotation, colour},
         Block.Name.View());
}

void TBlockRecorder::Polyline(const TWorldPoint* points, std::size_t count, double colour) {
    // Count points give count - 1 lines, so 0 or 1 point records nothing. The end is not joined to
    // the start.
    for (std::size_t i = 1; i < count; ++i)
        Line(points[i - 1], points[i], colour);
}

void TBlockRecorder::InfiniteLine(TWorldPoint base, TWorldPoint direction, bool ray,
                                  double colour) {
    Keep(KindInfiniteLine, {base.X, base.Y, direction.X, direction.Y, ray ? 1.0 : 0.0, colour},
         Block.Name.View());
}

void TBlockRecorder::FilledPolygon(const TWorldPoint* outline, std::size_t count, double colour) {
    if (count != SolidCorners) return;
    // A solid's record keeps its corners in DXF order: the outline walks 1, 2, 4, 3.
    const TWorldPoint &c1 = outline[0], &c2 = outline[1], &c3 = outline[3], &c4 = outline[2];
    Keep(KindSolid, {c1.X, c1.Y, c2.X, c2.Y, c3.X, c3.Y, c4.X, c4.Y, colour}, Block.Name.View());
}

void TBlockRecorder::FilledRings(const TWorldPoint* points, const std::uint32_t* ringSizes,
                                 std::size_t ringCount, double colour) {
    std::size_t total = 0;
    for (std::size_t i = 0; i < ringCount; ++i)
        total += ringSizes[i];
    if (ringCount == 0) return;
    if (total > MaxFilledRingPoints || ringCount > MaxFilledRings) {
        TEntityOutput::FilledRings(points, ringSizes, ringCount, colour);
        return;
    }
    // The header goes first with both counts, which tell how many of the values that follow are
    // real: rings of 4 and 3 points give 2 sizes and 14 coordinates, 16 values.
    Keep(KindFilledRings, {double(ringCount), double(total), colour}, Block.Name.View());
    double data[EntityParameterCount] = {};
    std::size_t used = 0;
    auto put = [&](double v) {
        data[used++] = v;
        if (used < EntityParameterCount) return;
        // Values run on across records, so a point's X and Y may fall in different ones.
        Keep(KindRingData, data, Block.Name.View());
        used = 0;
    };
    for (std::size_t i = 0; i < ringCount; ++i)
        put(ringSizes[i]);
    for (std::size_t i = 0; i < total; ++i) {
        put(points[i].X);
        put(points[i].Y);
    }
    if (used > 0) {
        // Clears what the previous full record left behind in the unused places.
        for (std::size_t i = used; i < EntityParameterCount; ++i)
            data[i] = 0;
        Keep(KindRingData, data, Block.Name.View());
    }
}

void TBlockRecorder::Insert(std::string_view block, const TPlacement& placement, double colour) {
    // The name here is the inserted block's, unlike the other kinds, which carry the name of the
    // block being defined.
    Keep(KindInsert,
         {placement.X, placement.Y, placement.XScale, placement.YScale, placement.Rotation, colour,
          placement.ColumnSpacing, placement.RowSpacing,
          PackArray(placement.Columns, placement.Rows)},
         block);
}

void TBlockRecorder::TextStart(double colour) {
    if (Pens) SelectColourPen(*Pens, ToMetafile, colour);
}
