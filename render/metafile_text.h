// The text of played metafiles drawn with the stroke font, in place of the player's boxes.
#pragma once

#include "platform/win16.h"
#include "render/stroke_font.h"

#include <cstddef>

// Draws the characters from the start of their baseline at (x, y) in the DC's pixels, capitals
// height pixels high, along angle radians counter-clockwise on the screen, with MoveTo and LineTo
// in the DC's pen. The bytes are the font's codes (both are the ANSI set). False, drawing
// nothing, while no loaded font is in use.
bool PaintMetafileText(HDC dc, const char* text, std::size_t length, double x, double y,
                       double height, double angle);

// The font PaintMetafileText draws with while a metafile plays (null: none); the caller keeps it.
void UseMetafileTextFont(const TStrokeFont* font);
