// An output that takes the calls of a plane's own coordinates to the world's: a point (x, y) goes
// to Origin + x Ex + y Ey. Texts in a tilted or mirrored plane are laid out in it as in the world's
// and reach the run's output through this, seen from above as the file places them.
#pragma once

#include "render/entity_output.h"

class TPlaneOutput final : public TEntityOutput {
  public:
    TPlaneOutput(TEntityOutput& out, TWorldPoint origin, TWorldPoint ex, TWorldPoint ey)
        : Out(out), Origin(origin), Ex(ex), Ey(ey) {}
    void Line(TWorldPoint a, TWorldPoint b, double colour) override;
    void Point(TWorldPoint p, double colour) override;
    // An arc is taken as its centre moved, its radii and angles kept: texts draw none.
    void Arc(const TArcShape& arc, double colour) override;
    void Polyline(const TWorldPoint* points, std::size_t count, double colour) override;
    void FilledPolygon(const TWorldPoint* outline, std::size_t count, double colour) override;
    void Insert(std::string_view block, const TPlacement& placement, double colour) override;
    void TextStart(double colour) override { Out.TextStart(colour); }

    TWorldPoint Map(TWorldPoint p) const {
        return {Origin.X + p.X * Ex.X + p.Y * Ey.X, Origin.Y + p.X * Ex.Y + p.Y * Ey.Y};
    }

  private:
    TEntityOutput& Out;
    TWorldPoint Origin, Ex, Ey;
};
