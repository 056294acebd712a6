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
    // Scales of 1, no turn and moves that are not -0: while every frame inside it is tame (see
    // TBlockExpansion::WildDepth), adding the move gives the bits that scaling and turning would.
    bool OnlyMoves = false;
    int OuterWildDepth = 0; // WildDepth before this frame was pushed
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
    // A stored record with its numbers decoded and, for an insert, its block found, as replay
    // needs them. Nothing is stored while an insertion from the drawing is replayed, so what is
    // read for one stays true until it ends.
    struct TReplayRecord {
        std::uint64_t Stamp = 0; // the insertion from the drawing it was read for; 0 for none
        std::int16_t Index = 0;  // in EntityStore
        std::uint8_t Kind = 0;
        bool HasBlock = false;  // an insert whose block exists
        std::int16_t First = 0; // and that block's first and last records (TBlockRecord)
        std::int16_t Last = 0;
        TPlacement Place;             // of an insert
        double Columns = 1, Rows = 1; // of its array, counted (ArrayCount)
        double P1 = 0, P2 = 0, P3 = 0, P4 = 0, P5 = 0, P6 = 0, P7 = 0, P8 = 0, P9 = 0;
    };
    // The records read during one insertion from the drawing, by index modulo their number: a
    // fixed size whatever the drawing, about 200 KB, made when a drawing first inserts a block.
    static constexpr int ReplayCacheSize = 2048;
    struct TReplayCache {
        TReplayRecord Records[ReplayCacheSize];
    };

    const TReplayRecord& Read(std::int16_t index);
    // The copies of an insert of a block whose records are first ... last: columns and rows
    // as ArrayCount gives them, the placement's own left aside.
    void InsertCopies(TEntityOutput& out, std::int16_t first, std::int16_t last,
                      const TPlacement& placement, double columns, double rows);
    // One copy: placement's scales and turn at (x, y).
    void InsertBlock(TEntityOutput& out, std::int16_t first, std::int16_t last,
                     const TPlacement& placement, double x, double y);
    void Replay(TEntityOutput& out, const TReplayRecord& e);
    // The filled rings whose header record is at index, read from the data records after it up
    // to last; returns the index of the last record read.
    int ReplayRings(TEntityOutput& out, const TReplayRecord& header, int index, int last);
    void TopLevelArc(TEntityOutput& out, const TReplayRecord& e);
    void NestedArc(TEntityOutput& out, const TReplayRecord& e);
    void Transform(double& x, double& y) const;
    void Transform(TWorldPoint& a, TWorldPoint& b) const;
    const TInsertFrame& Frame(int k) const { return Stack[k - 1]; }

    TDrawingTables& Tables;
    int Depth = 0;
    TInsertFrame Stack[InsertStackSize]; // frame k (1 ... Depth) at index k - 1
    // The innermost frame that is not tame, 0 when all are. A tame frame has scales and moves
    // small enough that points of stored records (below 2^130) stay far from infinity through
    // InsertStackSize of them; only then is OnlyMoves a shortcut that changes no bit.
    int WildDepth = 0;
    std::uint64_t Stamp = 0; // of the insertion from the drawing in progress
    TScratch<TReplayCache, TScratchReuse::AsNew> Cache;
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
