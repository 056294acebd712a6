// TEXT drawn with the stroke font: the string along one baseline cut into equal cells, each glyph
// scaled to its cell and every stroke drawn as a line, or stored as one inside a block definition.
#pragma once

#include "render/render_state.h"

#include <cstdint>
#include <string_view>

// A second point whose x is exactly this counts as not given.
constexpr double NoSecondPoint = -999;

void DrawTextEntity(TRenderState& state, double x1, double y1, double x2, double y2,
                    double justification, double height, double rotation, double colour,
                    std::string_view text, bool storeStrokes, bool drawStrokes);

// Lays the string out from (x1, y1), towards (x2, y2) when that is given, and draws it.
void PlaceText(TRenderState& state, std::string_view text, double height, double rotation,
               double x1, double y1, double x2, double y2, double colour, bool storeStrokes,
               bool drawStrokes);

// The direction in degrees, counter-clockwise, from (x1, y1) to (x2, y2); length is their
// distance, above 0.
double BaselineAngle(double x1, double y1, double x2, double y2, double length);

// The strokes of one character, its cell beginning at (ox, oy), w wide and h high, turned by
// theta degrees.
void DrawGlyph(TRenderState& state, std::uint8_t code, double ox, double oy, double w, double h,
               double theta, double colour, bool storeStrokes, bool drawStrokes);
