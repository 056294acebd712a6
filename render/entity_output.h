// The output seam: every finished entity ends in these calls, in world coordinates. The run
// picks where they go once, from what it is reading: drawn onto the window and the metafile
// (draw_output.h), recorded into the block being defined (the interpreter's block recorder), or
// measured (measure_output.h). Block insertion replays stored records through the same calls.
#pragma once

#include "render/world_geometry.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// An arc of the ellipse with semi-axes RX and RY about Centre, from Start to End (degrees,
// counter-clockwise), turned by Rotation degrees. A circle runs from 0 to 360.
struct TArcShape {
    TWorldPoint Centre;
    double RX = 0;
    double RY = 0;
    double Start = 0;
    double End = 0;
    double Rotation = 0;
};

// The most that one set of filled rings may hold for block definitions to keep it (a HATCH keeps
// no more in its own buffer): points over all its rings, and rings.
constexpr std::size_t MaxFilledRingPoints = 16384;
constexpr std::size_t MaxFilledRings = 1024;

// Where and how a block is inserted: scaled first, then turned about its base point, then its
// base point moved onto (X, Y). An array repeats it Columns x Rows times, the copies spaced along
// the turned axes (not scaled).
struct TPlacement {
    double X = 0;
    double Y = 0;
    double XScale = 1;
    double YScale = 1;
    double Rotation = 0; // degrees, counter-clockwise
    double Columns = 1;
    double Rows = 1;
    double ColumnSpacing = 0;
    double RowSpacing = 0;
};

class TEntityOutput {
  public:
    virtual ~TEntityOutput() = default;

    virtual void Line(TWorldPoint a, TWorldPoint b, double colour) = 0;
    // A point, drawn as a cross of two arms reaching 3 pixels either side of it.
    virtual void Point(TWorldPoint p, double colour) = 0;
    virtual void Arc(const TArcShape& arc, double colour) = 0;
    // Segments joining the points in order. The pen is chosen even for no points at all.
    virtual void Polyline(const TWorldPoint* points, std::size_t count, double colour) = 0;
    // A filled outline, its vertices in the order they are walked. Block definitions keep
    // outlines of four vertices: the solids.
    virtual void FilledPolygon(const TWorldPoint* outline, std::size_t count, double colour) = 0;
    virtual void Insert(std::string_view block, const TPlacement& placement, double colour) = 0;
    // Closed rings filled as one by the even-odd rule, so that a ring inside another is a hole,
    // and each outlined (a HATCH's solid fill): ringSizes[i] points each, one ring after another
    // in points. By default only the outlines are drawn.
    virtual void FilledRings(const TWorldPoint* points, const std::uint32_t* ringSizes,
                             std::size_t ringCount, double colour) {
        for (std::size_t i = 0; i < ringCount; points += ringSizes[i], ++i) {
            if (ringSizes[i] == 0) continue;
            Polyline(points, ringSizes[i], colour);
            Line(points[ringSizes[i] - 1], points[0], colour);
        }
    }
    // A text chooses its pen once; its strokes follow as lines.
    virtual void TextStart(double colour) = 0;
    // The line through base along direction (XLINE), or with ray its half from base onwards
    // (RAY). It has no end and so no box: drawn as far as the view shows it, and not measured,
    // by default not kept.
    virtual void InfiniteLine(TWorldPoint /*base*/, TWorldPoint /*direction*/, bool /*ray*/,
                              double /*colour*/) {}
};

// Both outputs, first then second: the entities of a block without a name are stored and drawn.
class TBothOutputs final : public TEntityOutput {
  public:
    TBothOutputs(TEntityOutput& first, TEntityOutput& second) : First(first), Second(second) {}
    void Line(TWorldPoint a, TWorldPoint b, double colour) override {
        First.Line(a, b, colour);
        Second.Line(a, b, colour);
    }
    void Point(TWorldPoint p, double colour) override {
        First.Point(p, colour);
        Second.Point(p, colour);
    }
    void Arc(const TArcShape& arc, double colour) override {
        First.Arc(arc, colour);
        Second.Arc(arc, colour);
    }
    void Polyline(const TWorldPoint* points, std::size_t count, double colour) override {
        First.Polyline(points, count, colour);
        Second.Polyline(points, count, colour);
    }
    void FilledPolygon(const TWorldPoint* outline, std::size_t count, double colour) override {
        First.FilledPolygon(outline, count, colour);
        Second.FilledPolygon(outline, count, colour);
    }
    void Insert(std::string_view block, const TPlacement& placement, double colour) override {
        First.Insert(block, placement, colour);
        Second.Insert(block, placement, colour);
    }
    void FilledRings(const TWorldPoint* points, const std::uint32_t* ringSizes,
                     std::size_t ringCount, double colour) override {
        First.FilledRings(points, ringSizes, ringCount, colour);
        Second.FilledRings(points, ringSizes, ringCount, colour);
    }
    // The pen is chosen once, by the output that draws.
    void TextStart(double colour) override { Second.TextStart(colour); }
    void InfiniteLine(TWorldPoint base, TWorldPoint direction, bool ray, double colour) override {
        First.InfiniteLine(base, direction, ray, colour);
        Second.InfiniteLine(base, direction, ray, colour);
    }

  private:
    TEntityOutput& First;
    TEntityOutput& Second;
};
