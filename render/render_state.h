// What the drawing operations share during one run: the drawing tables, the view, the output
// targets, the stroke font and the frames of the insertions in progress. The drawing run's state
// builds on it.
#pragma once

#include "render/block_insert.h"
#include "render/output_targets.h"
#include "render/stroke_font.h"
#include "render/view_transform.h"
#include "store/drawing_tables.h"

#include <numbers>

struct TRenderState : TDrawingTables, TView, TStrokeFont {
    TDrawingWindow* Window = nullptr;
    bool ToMetafile = false; // every drawing call also goes to the metafile being recorded
    double ArcStep = std::numbers::pi / 18; // 10 degrees, the step between arc vertices
    double DegToRad = std::numbers::pi / 180;
    std::int16_t InsertDepth = 0;
    TInsertFrame InsertStack[InsertStackSize]; // frame k (1 ... InsertDepth) at index k - 1
    // How many more stored records block insertions may draw in this run. Blocks that insert
    // each other several times multiply: two inserts a level over twenty levels draw a million
    // copies, ten a level more than the age of the universe allows. The run sets a budget that
    // grows with the size of its file, so that its time does too; once it is spent, insertions
    // draw nothing more.
    std::int64_t InsertRecordBudget = 0;
    TTurn ArcTurn;   // of the last arc's rotation
    TTurn GlyphTurn; // of the last glyph's baseline
};
