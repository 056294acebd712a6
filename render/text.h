// TEXT drawn with the stroke font: the string along one baseline cut into equal cells, each glyph
// scaled to its cell and every stroke sent out as a line.
#pragma once

#include "render/entity_output.h"
#include "render/stroke_font.h"
#include "render/turn.h"

#include <cstdint>
#include <string_view>

// A second point whose x is exactly this counts as not given.
constexpr double NoSecondPoint = -999;

void DrawTextEntity(TEntityOutput& out, const TStrokeFont& font, double x1, double y1, double x2,
                    double y2, double justification, double height, double rotation, double colour,
                    std::string_view text);

// Lays the string out from (x1, y1), towards (x2, y2) when that is given, and draws it.
void PlaceText(TEntityOutput& out, const TStrokeFont& font, std::string_view text, double height,
               double rotation, double x1, double y1, double x2, double y2, double colour);

// The direction in degrees, counter-clockwise, from (x1, y1) to (x2, y2); length is their
// distance, above 0.
double BaselineAngle(double x1, double y1, double x2, double y2, double length);

// The strokes of one character, its cell beginning at (ox, oy), w wide and h high, turned by
// theta degrees; turn keeps theta's cosine and sine for the next glyph.
void DrawGlyph(TEntityOutput& out, const TStrokeFont& font, TTurn& turn, std::uint8_t code,
               double ox, double oy, double w, double h, double theta, double colour);
