// The measuring output: the world-space box of everything an entity would draw, without drawing
// or recording anything. Arcs and circles count by the vertices they are drawn with, texts by
// their strokes, inserted blocks by their records placed as drawing places them.
#pragma once

#include "render/block_insert.h"
#include "render/entity_output.h"

class TMeasureOutput final : public TEntityOutput {
  public:
    explicit TMeasureOutput(TBlockExpansion& blocks) : Blocks(blocks) {}

    void Line(TWorldPoint a, TWorldPoint b, double colour) override;
    void Point(TWorldPoint p, double colour) override;
    void Arc(const TArcShape& arc, double colour) override;
    void Polyline(const TWorldPoint* points, std::size_t count, double colour) override;
    void FilledPolygon(const TWorldPoint* outline, std::size_t count, double colour) override;
    void Insert(std::string_view block, const TPlacement& placement, double colour) override;
    void FilledRings(const TWorldPoint* points, const std::uint32_t* ringSizes,
                     std::size_t ringCount, double colour) override;
    void TextStart(double colour) override;
    // An infinite line counts for nothing: the view is fitted to what has a box.
    void InfiniteLine(TWorldPoint, TWorldPoint, bool, double) override {}

    TWorldBox Box;

  private:
    TBlockExpansion& Blocks;
    TTurn ArcTurn;
};
