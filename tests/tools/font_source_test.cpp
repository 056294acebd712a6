/*
 * Checks the compiler that turns a text font source into a binary image holding one fixed-size
 * record per character code. For a good source, Record cuts a glyph out of the image and Padded
 * builds the bytes it should equal. Bad sources sit in a table, and each must give its line
 * number, a located message and no image. Zigzag makes chains of a chosen length to probe the
 * stroke limit from both sides.
 */
#include "tools/fontc/font_source.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using fontc::CompileFontSource;
using fontc::FontCompileResult;
using fontc::FontFileSize;
using fontc::GlyphRecordSize;

// Records lie in code order, so the image must be complete: a failed compile leaves it empty and
// the iterators would run past its end. Callers therefore assert Ok first.
std::vector<std::uint8_t> Record(const FontCompileResult& result, int code) {
    auto first = result.Image.begin() + code * GlyphRecordSize;
    return {first, first + GlyphRecordSize};
}

// Zero can fill the unused strokes because no point encodes as 0: the lowest, 1,1, is 1.
std::vector<std::uint8_t> Padded(std::vector<std::uint8_t> codes) {
    codes.resize(GlyphRecordSize, 0);
    return codes;
}

// A chain of n strokes along the top two rows.
std::string Zigzag(int n) {
    // n strokes need n + 1 points, and alternating columns keeps each stroke from ending where it
    // starts, which the compiler rejects. Zigzag(3) gives 1,1 - 2,1 - 1,1 - 2,1.
    std::string chain = "1,1";
    for (int i = 1; i <= n; ++i)
        chain += " - " + std::to_string(1 + i % 2) + ",1";
    return chain;
}

TEST(FontSource, CompilesChainsShapesAndQuotedCharacters) {
    const char* source = "# a comment line\n"
                         "shape bar\r\n"
                         "  1,1 - 10,1      # across the top row\n"
                         "\n"
                         "char 65 'A'\n"
                         "  1,10 - 5,2 - 9,10\n"
                         "char '€'\n"
                         "  use bar 0,1\n"
                         "  use 'A'\n"
                         "char '#'\n"
                         "  1,1 - 10,25 - 5,26\n";
    FontCompileResult result = CompileFontSource(source, "font.txt");
    ASSERT_TRUE(result.Ok()) << result.Error;
    ASSERT_EQ(result.Image.size(), static_cast<std::size_t>(FontFileSize));

    // A point is stored as (row - 1) * 10 + column and a stroke as its two ends, so 1,10 - 5,2 -
    // 9,10 becomes 91, 15 and 15, 99, with the shared point repeated.
    EXPECT_EQ(Record(result, 'A'), Padded({91, 15, 15, 99}));
    // The euro sign is 0x80 in Windows ANSI. Shifting bar by 0,1 moves it to row 2, giving 11, 20;
    // the strokes of A follow in the order of the use lines.
    EXPECT_EQ(Record(result, 0x80), Padded({11, 20, 91, 15, 15, 99}));
    // 5,26 encodes as 255, the largest value a byte holds, which is why 6,26 is off the grid.
    EXPECT_EQ(Record(result, '#'), Padded({1, 250, 250, 255}));
    for (int code : std::array{0, 32, int{'B'}, 0xFF})
        EXPECT_EQ(Record(result, code), Padded({})) << code;
}

TEST(FontSource, TwentyStrokesFitInOneGlyph) {
    FontCompileResult result = CompileFontSource("char 1\n" + Zigzag(20) + "\n", "font.txt");
    ASSERT_TRUE(result.Ok()) << result.Error;
    std::vector<std::uint8_t> glyph = Record(result, 1);
    // Each stroke takes two bytes, so index 2 * j is its starting point; a zero there would mean
    // the stroke was dropped.
    for (int j = 0; j < fontc::MaxStrokes; ++j)
        EXPECT_NE(glyph[2 * j], 0) << j;
}

// Line counts from 1 and is where the fault shows: 15 strokes used twice fail at the second use.
// What is only a fragment of the message.
struct BadSource {
    std::string Source;
    int Line;
    std::string What;
};

TEST(FontSource, RejectsMalformedSourcesWithTheirLine) {
    const std::string offGrid = "is off the grid";
    const std::string syntax = "expected a point column,row";
    const std::vector<BadSource> cases = {
        {"char 65\n  0,5 - 3,3\n", 2, "point 0,5 " + offGrid},
        {"char 65\n  3,3 - 11,5\n", 2, "point 11,5 " + offGrid},
        {"char 65\n  1,1 - 1,27\n", 2, "point 1,27 " + offGrid},
        {"char 65\n  1,1 - 6,26\n", 2, "point 6,26 " + offGrid},
        {"char 65\n  1,1 - 99999999999,1\n", 2, "point 99999999999,1 " + offGrid},
        {"char 65\n" + Zigzag(21) + "\n", 2, "character 65 has more than 20 strokes"},
        {"char 65\n" + Zigzag(19) + "\n\n3,3 - 4,4 - 5,5\n", 4, "more than 20 strokes"},
        {"shape s\n" + Zigzag(15) + "\nchar 66\n  use s\n  use s\n", 5, "more than 20 strokes"},
        {"char 65\n 1,1 - 2,2\nchar 'A'\n", 3, "character 65 is already defined on line 1"},
        {"shape a\nshape b\nshape a\n", 3, "shape a is already defined on line 1"},
        {"char 256\n", 1, "bad character code '256'"},
        {"char -1\n", 1, "bad character code '-1'"},
        {"char A\n", 1, "bad character code 'A'"},
        {"char\n", 1, "expected a character code"},
        {"char 66 'A'\n", 1, "code 66 is not that of the quoted character (65)"},
        {"char 'Ł'\n", 1, "has no Windows ANSI code"},
        {"char '\xC3'\n", 1, "has no Windows ANSI code"},
        {"char 'AB'\n", 1, "expected ' to close"},
        {"char 65 x\n", 1, "unexpected 'x'"},
        {"1,1 - 2,2\nchar 65\n", 1, "a stroke before the first 'char' or 'shape' line"},
        {"char 65\n  1,1 2,2\n", 2, syntax + " but found '1,1 2,2'"},
        {"char 65\n  1,1 -\n", 2, syntax + " but found ''"},
        {"char 65\n  a,1 - 2,2\n", 2, syntax + " but found 'a,1'"},
        {"char 65\n  3,3\n", 2, "a stroke needs two points"},
        {"char 65\n  3,3 - 3,3\n", 2, "the stroke from 3,3 to itself draws nothing"},
        {"char 65\n  use nothing\n", 2, "shape nothing is not defined yet"},
        {"char 65\n  use 66\n", 2, "character 66 is not defined yet"},
        {"shape 9a\n", 1, "bad shape name '9a'"},
        {"shape top\n  1,1 - 2,1\nchar 65\n  use top 0,-1\n", 4, "shifted, point 1,0 " + offGrid},
        {"shape top\n  1,1 - 2,1\nchar 65\n  use top 1\n", 4, "expected a shift"},
    };
    for (const BadSource& bad : cases) {
        FontCompileResult result = CompileFontSource(bad.Source, "font.txt");
        std::string where = "font.txt:" + std::to_string(bad.Line) + ": ";
        EXPECT_EQ(result.ErrorLine, bad.Line) << bad.Source;
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(result.Error.rfind(where, 0), 0u) << result.Error;
        EXPECT_NE(result.Error.find(bad.What), std::string::npos) << result.Error;
        EXPECT_TRUE(result.Image.empty()) << bad.Source;
    }
}

} // namespace
