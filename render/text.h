// TEXT drawn with the stroke font: the string along one baseline cut into equal cells, each glyph
// scaled to its cell and every stroke sent out as a line.
#pragma once

#include "render/entity_output.h"
#include "render/stroke_font.h"

#include <cstdint>
#include <string_view>

// A second point whose x is exactly this counts as not given.
constexpr double NoSecondPoint = -999;

void DrawTextEntity(TEntityOutput& out, const TStrokeFont& font, double x1, double y1, double x2,
                    double y2, double justification, double height, double rotation, double colour,
                    std::string_view text);

// The direction in degrees, counter-clockwise, from (x1, y1) to (x2, y2); length is their
// distance, above 0.
double BaselineAngle(double x1, double y1, double x2, double y2, double length);
