// Block insertion: a block's stored records replayed through an output at an insertion point,
// scaled, turned and moved, nested insertions expanded through a stack of transform frames.
#pragma once

#include "render/curve_walker.h"
#include "render/entity_output.h"
#include "render/scratch_buffer.h"
#include "render/turn.h"

#include <cstdint>
#include <memory>
#include <string_view>

struct TDrawingTables;
struct TEntityRecord;

// The transform of one insertion, with the cosine and sine of its rotation worked out once: every
// point of a nested insertion passes through each frame around it.
struct TInsertFrame {
    TPlacement Place;
    double Cos = 1;
    double Sin = 0;
};

constexpr int InsertStackSize = 20;

// An INSERT's array has at most this many columns and as many rows; the run's record budget
// bounds the copies of one insert further (each copy costs one record besides its own).
constexpr double MaxArrayCount = 32767;
constexpr double ArrayPacking = 65536;

// A count of columns or rows as drawn: at least 1, whole, at most MaxArrayCount.
double ArrayCount(double count);
// Columns and rows in one stored number (0 for a single copy), and back.
double PackArray(double columns, double rows);
void UnpackArray(double packed, double& columns, double& rows);

class TBlockExpansion {
  public:
    explicit TBlockExpansion(TDrawingTables& tables) : Tables(tables) {}

    // Replays the records of the block named onto out, placed as given inside the insertions in
    // progress. A name without a block draws nothing, and so does an insertion that would need
    // a 21st frame.
    void Insert(TEntityOutput& out, std::string_view block, const TPlacement& placement);

    // How many more stored records insertions may replay in this run. Blocks that insert each
    // other several times multiply: two inserts a level over twenty levels draw a million
    // copies, ten a level more than the age of the universe allows. The run sets a budget that
    // grows with the size of its file, so that its time does too; once it is spent, insertions
    // draw nothing more.
    std::int64_t RecordBudget = 0;
    // Set once the budget has refused a record: the drawing is not all there.
    bool CutShort = false;

  private:
    void InsertBlock(TEntityOutput& out, std::int16_t blockIndex, const TPlacement& placement);
    void Replay(TEntityOutput& out, const TEntityRecord& e);
    // The filled rings whose header record is at index, read from the data records after it up
    // to last; returns the index of the last record read.
    int ReplayRings(TEntityOutput& out, const TEntityRecord& header, int index, int last);
    void TopLevelArc(TEntityOutput& out, const TEntityRecord& e);
    void NestedArc(TEntityOutput& out, const TEntityRecord& e);
    void Transform(double& x, double& y) const;
    void Transform(TWorldPoint& a, TWorldPoint& b) const;
    const TInsertFrame& Frame(int k) const { return Stack[k - 1]; }

    TDrawingTables& Tables;
    int Depth = 0;
    TInsertFrame Stack[InsertStackSize]; // frame k (1 ... Depth) at index k - 1
    // The points of a nested arc, written before the polyline reads them.
    TScratchArray<TWorldPoint, MaxArcSegments + 1, TScratchReuse::AsLeft> ArcPoints;
    TTurn FrameTurn; // for frames of one angle after another, the usual case
    TTurn ArrayTurn;
    // The points of filled rings being replayed: about 260 KB, made when a block first holds some.
    struct TRingBuffer {
        TWorldPoint Points[MaxFilledRingPoints];
        std::uint32_t Sizes[MaxFilledRings];
    };
    std::unique_ptr<TRingBuffer> Rings;
};
