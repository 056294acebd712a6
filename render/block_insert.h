// Block insertion: a block's stored entities drawn again at an insertion point, scaled, turned
// and moved, nested insertions expanded through a stack of transform frames.
#pragma once

#include "render/turn.h"

#include <cstdint>

struct TRenderState;

// The transform of one insertion: scale first, then turn about the block's base point, then move
// the base point onto (X, Y).
struct TInsertFrame {
    double X = 0;
    double Y = 0;
    double XScale = 1;
    double YScale = 1;
    double Rotation = 0; // degrees, counter-clockwise
    TTurn Turn;          // of Rotation
};

constexpr int InsertStackSize = 20;

// (x, y) turned counter-clockwise by angle degrees; turn keeps the angle's cosine and sine.
void RotateDeg(const TRenderState& state, const TTurn& turn, double angle, double x, double y,
               double& rx, double& ry);

// Draws block blockIndex (a BlockStore index) with the given transform inside the transforms of
// the insertions in progress. An insertion that would need a 21st frame draws nothing.
void InsertBlock(TRenderState& state, std::int16_t blockIndex, double x, double y, double xScale,
                 double yScale, double rotation);
