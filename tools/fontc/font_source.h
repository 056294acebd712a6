// The readable font source and its compilation into the 10,240-byte image of "police.dat".
//
// The source is UTF-8 text of blocks. "char CODE 'C'" opens the glyph of one character (by its
// code, the quoted character, or both, which must agree); "shape NAME" opens a named piece that
// glyphs reuse. In a block, "column,row - column,row - ..." adds one stroke for each step of
// the chain, and "use NAME|CODE|'C' [columns,rows]" adds the strokes of a shape or an earlier
// glyph, shifted. "#" starts a comment. resources/font/police.txt describes it for font editors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fontc {

constexpr int GlyphCount = 256;
constexpr int MaxStrokes = 20;
constexpr int GlyphRecordSize = 2 * MaxStrokes;
constexpr int FontFileSize = GlyphCount * GlyphRecordSize;

constexpr int GridColumns = 10;
constexpr int GridRows = 26;
constexpr int LastRowColumns = 5; // codes stop at 255, half way along the last row

struct FontCompileResult {
    std::vector<std::uint8_t> Image; // FontFileSize bytes, or empty when the source is rejected
    int ErrorLine = 0;               // 1-based line of the first fault
    std::string Error;               // "file:line: what is wrong"

    bool Ok() const { return Error.empty(); }
};

// Compiles a whole source; fileName only labels the error message.
FontCompileResult CompileFontSource(std::string_view source, std::string_view fileName);

} // namespace fontc
