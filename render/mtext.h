// MTEXT drawn with the stroke font: paragraphs wrapped at the reference width, its inline codes
// (heights, widths, leaning, tracking, colours, stacked fractions, lines over, under and through
// the text) honoured, font changes and codes we do not know consumed without showing.
#pragma once

#include "render/entity_output.h"
#include "render/stroke_font.h"
#include "render/text_encoding.h"

#include <string_view>

struct TMTextShape {
    TWorldPoint Insertion;
    double Height = 0;         // of capitals, as TEXT heights are; 0 or less draws nothing
    double ReferenceWidth = 0; // lines wrap at it; 0 or less: no wrapping
    double LineSpacing = 1;    // a factor of the usual 5/3 of the height
    double Direction = 0;      // of the lines, radians counter-clockwise
    double Attachment = 1;     // 1 to 9: top, middle, bottom rows of left, centre, right
    double Colour = 0;
    double DrawingDirection = 1; // 3: top to bottom; any other: left to right
};

// The lines between baselines, in text heights, at a line spacing of 1.
constexpr double MTextLinePitch = 5.0 / 3.0;

void DrawMTextEntity(TEntityOutput& out, const TStrokeFont& font, const TTextDecoder& decoder,
                     const TMTextShape& shape, std::string_view raw);
