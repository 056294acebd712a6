// The recording output: entities kept as records of the block being defined, in the block's own
// coordinates, so that inserts can replay them. A text is kept as its strokes.
#pragma once

#include "dxf/interpreter_state.h"
#include "render/entity_output.h"
#include "render/output_targets.h"
#include "store/drawing_tables.h"

class TBlockRecorder final : public TEntityOutput {
  public:
    // A text's pen is chosen on the window even while it is only recorded: pens holds the
    // run's targets, or null for a run that does not draw.
    TBlockRecorder(TDrawingTables& tables, TBlockDefinition& block, TDrawingWindow* pens,
                   bool toMetafile)
        : Tables(tables), Block(block), Pens(pens), ToMetafile(toMetafile) {}

    void Line(TWorldPoint a, TWorldPoint b, double colour) override;
    void Point(TWorldPoint p, double colour) override;
    void Arc(const TArcShape& arc, double colour) override;
    // Kept as its segments.
    void Polyline(const TWorldPoint* points, std::size_t count, double colour) override;
    // Four vertices are kept as a solid; other outlines have no record yet.
    void FilledPolygon(const TWorldPoint* outline, std::size_t count, double colour) override;
    void Insert(std::string_view block, const TPlacement& placement, double colour) override;
    // A header record and its data records; more than MaxFilledRingPoints or MaxFilledRings are
    // kept as their outlines.
    void FilledRings(const TWorldPoint* points, const std::uint32_t* ringSizes,
                     std::size_t ringCount, double colour) override;
    void TextStart(double colour) override;
    void InfiniteLine(TWorldPoint base, TWorldPoint direction, bool ray, double colour) override;

  private:
    void Keep(std::uint8_t kind, const double (&parameters)[EntityParameterCount],
              std::string_view name);

    TDrawingTables& Tables;
    TBlockDefinition& Block;
    TDrawingWindow* Pens;
    bool ToMetafile;
};

// Where the entities of a block go that is defined after the ENTITIES section: nowhere. Only a
// text's pen is still chosen.
class TDiscardOutput final : public TEntityOutput {
  public:
    TDiscardOutput(TDrawingWindow* pens, bool toMetafile) : Pens(pens), ToMetafile(toMetafile) {}

    void Line(TWorldPoint, TWorldPoint, double) override {}
    void Point(TWorldPoint, double) override {}
    void Arc(const TArcShape&, double) override {}
    void Polyline(const TWorldPoint*, std::size_t, double) override {}
    void FilledPolygon(const TWorldPoint*, std::size_t, double) override {}
    void Insert(std::string_view, const TPlacement&, double) override {}
    void FilledRings(const TWorldPoint*, const std::uint32_t*, std::size_t, double) override {}
    void TextStart(double colour) override {
        if (Pens) SelectColourPen(*Pens, ToMetafile, colour);
    }

  private:
    TDrawingWindow* Pens;
    bool ToMetafile;
};
