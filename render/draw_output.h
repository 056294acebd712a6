// The drawing output: entities drawn through the view onto the window and, while a metafile is
// recorded, the metafile, with the run's pens. Lines, point crosses, arcs and circles as
// 10-degree polylines in pixels, filled solids, and the blocks that inserts name. In a view that
// the person zoomed into, lines, polylines, arcs and solids are cut at the edges of the 16-bit
// pixel range instead of having their far points clamped to it.
#pragma once

#include "render/block_insert.h"
#include "render/entity_output.h"
#include "render/output_targets.h"
#include "render/turn.h"
#include "render/view_transform.h"

#include <vector>

class TDrawOutput final : public TEntityOutput {
  public:
    TDrawOutput(TDrawingWindow& window, bool toMetafile, const TView& view, TBlockExpansion& blocks)
        : Window(window), ToMetafile(toMetafile), View(view), Blocks(blocks) {}

    void Line(TWorldPoint a, TWorldPoint b, double colour) override;
    void Point(TWorldPoint p, double colour) override;
    // The centre is mapped and the radii scaled to whole pixels, the angles rounded to whole
    // degrees; the vertices are then placed in pixels.
    void Arc(const TArcShape& arc, double colour) override;
    void Polyline(const TWorldPoint* points, std::size_t count, double colour) override;
    void FilledPolygon(const TWorldPoint* outline, std::size_t count, double colour) override;
    void Insert(std::string_view block, const TPlacement& placement, double colour) override;
    void TextStart(double colour) override;
    // Clipped to the view's world rectangle, drawn as a line.
    void InfiniteLine(TWorldPoint base, TWorldPoint direction, bool ray, double colour) override;

  private:
    // The pixel polyline of Arc: vertices at the multiples of 10 degrees of the parameter from
    // round(a0 / 10) to round(a1 / 10) about pixel (cx, cy); a0 and a1 are whole degrees, rx and
    // ry whole pixels.
    void ArcPolyline(std::int16_t cx, std::int16_t cy, double a0, double a1, double rx, double ry,
                     double rotation, double colour);
    // Arc in a view that cuts far lines (TView::CutsFarLines).
    void CutArc(const TArcShape& arc, double colour);

    TDrawingWindow& Window;
    bool ToMetafile;
    const TView& View;
    TBlockExpansion& Blocks;
    TTurn ArcTurn;             // of the last arc's rotation
    std::vector<POINT> Pixels; // of the polygon being filled
};
