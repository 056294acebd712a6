// The stroke font "police.dat": 256 glyphs of 40 bytes, loaded at the start of every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int GlyphCount = 256;
constexpr int GlyphStrokeLimit = 20;
constexpr int GlyphRecordSize = 2 * GlyphStrokeLimit;
constexpr int FontFileSize = GlyphCount * GlyphRecordSize; // 10,240 bytes; the rest is not read
constexpr const char* FontFileName = "police.dat";

// One glyph: up to 20 strokes, each a start and an end point code; a start code of 0 ends it.
struct TGlyphRecord {
    std::uint8_t Codes[GlyphRecordSize];
};
static_assert(sizeof(TGlyphRecord) == GlyphRecordSize);

struct TStrokeFont {
    bool FontLoaded = false;
    TGlyphRecord FontGlyphs[GlyphCount];
};

// Reads "police.dat" from the current directory; when there is none there, the copy installed
// with the program. A file that is short or cannot be read leaves FontLoaded false; no message.
// The process keeps what it read and reads the file again only when it is another file or its
// size or times changed (a file changed in the second before it was read is read every time).
void LoadFont(TStrokeFont& font);
// How many times LoadFont has read a font file in this process.
std::uint64_t FontFileReads();

// Where LoadFont looks when the current directory has no font: beside the executable and in
// the installed data directory. Tests set their own list (an empty one turns the fallback off).
const std::vector<std::string>& FontFallbackDirectories();
void SetFontFallbackDirectories(std::vector<std::string> directories);
