// TEXT drawn with the stroke font: the string along one baseline cut into equal cells, each glyph
// scaled to its cell and every stroke sent out as a line.
#pragma once

#include "render/entity_output.h"
#include "render/stroke_font.h"

#include <cstdint>
#include <string_view>

// A second point whose x is exactly this counts as not given.
constexpr double NoSecondPoint = -999;

// How a TEXT departs from the plain layout: its groups 41, 51, 71 and 73.
struct TTextStyle {
    double WidthFactor = 1; // cells |height| x this wide when no second point sets them
    double Oblique = 0;     // degrees the glyphs lean to the right
    double Mirror = 0;      // 2: backwards, 4: upside down, about the point the text hangs from
    double Vertical = 0;    // 1 bottom, 2 middle, 3 top: the second point is the alignment point
    // Under- and overline marks of each code (text_encoding.h), or none.
    const std::uint8_t* Marks = nullptr;
};

// text: the font codes of the string, one a cell.
void DrawTextEntity(TEntityOutput& out, const TStrokeFont& font, double x1, double y1, double x2,
                    double y2, double justification, double height, double rotation, double colour,
                    std::string_view text, const TTextStyle& style = {});

// The strokes of one glyph whose cell begins at (ox, oy), w wide and h high, along the direction
// whose cosine and sine are given; slant is the tangent of the lean (0 for upright glyphs).
void DrawGlyph(TEntityOutput& out, const TStrokeFont& font, std::uint8_t code, double ox, double oy,
               double w, double h, double cosT, double sinT, double slant, double colour);

// Where text decorations lie across the baseline, in text heights.
constexpr double UnderlineLevel = -0.2;
constexpr double OverlineLevel = 1.0;
constexpr double StrikeLevel = 0.35;
// Heights of the font's lines above the baseline, in text heights: capitals reach row 3,
// descenders row 13.
constexpr double CapitalTop = 0.7;
constexpr double DescenderBottom = -0.3;

// The direction in degrees, counter-clockwise, from (x1, y1) to (x2, y2); length is their
// distance, above 0.
double BaselineAngle(double x1, double y1, double x2, double y2, double length);
