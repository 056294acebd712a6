// The police.dat that the build compiles from resources/font/police.txt.
#include "tools/fontc/font_source.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace {

using fontc::GlyphRecordSize;

// Reads the built font back as raw bytes and checks it as a table of fixed-size glyph records,
// indexed by character code. A record lists strokes as pairs of grid points counted from 1, and a
// zero where a stroke would start ends the list. The helpers index font_ without a bounds check,
// so a test has to assert the file size before it calls them.
constexpr int DesignLastColumn = 8; // column 9 is the gap before the next cell
constexpr int DesignLowestRow = 13; // the depth of the descenders
constexpr int FirstPrintable = 33;
constexpr int LastAscii = 126;
constexpr int FirstExtra = 128;
constexpr int LastExtra = 159;
constexpr int NoBreakSpace = 160;
constexpr int LastCode = 255;
// Codes inside 128 to 159 that must stay blank, as must 0 to 32, 127 and 160.
constexpr std::array UnassignedExtras = {0x81, 0x8D, 0x8F, 0x90, 0x9D};

std::vector<std::uint8_t> BuiltFont() {
    // Stream buffer iterators keep white space bytes; a file that does not open gives an empty
    // vector, which the size checks report.
    std::ifstream in(LUMIVEX_BINARY_DIR "/police.dat", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool IsPrintable(int code) {
    if (code >= FirstPrintable && code <= LastAscii) return true;
    if (code >= FirstExtra && code <= LastExtra)
        return std::find(UnassignedExtras.begin(), UnassignedExtras.end(), code) ==
               UnassignedExtras.end();
    return code > NoBreakSpace;
}

// Points run along the rows: point 1 is column 1 of row 1, point GridColumns + 1 is column 1 of
// row 2.
int Column(int code) {
    return (code - 1) % fontc::GridColumns + 1;
}
int Row(int code) {
    return (code - 1) / fontc::GridColumns + 1;
}

class PoliceDat : public testing::Test {
  protected:
    void SetUp() override { font_ = BuiltFont(); }

    int StrokeCount(int code) const {
        int n = 0;
        // Only start bytes are looked at, and MaxStrokes keeps a full record from running on into
        // the next glyph.
        while (n < fontc::MaxStrokes && font_[code * GlyphRecordSize + 2 * n] != 0)
            ++n;
        return n;
    }

    std::uint8_t Byte(int code, int offset) const { return font_[code * GlyphRecordSize + offset]; }

    std::vector<std::uint8_t> font_;
};

TEST_F(PoliceDat, HoldsAllGlyphRecords) {
    EXPECT_EQ(font_.size(), static_cast<std::size_t>(fontc::FontFileSize));
}

TEST_F(PoliceDat, EveryPrintableCharacterHasStrokesAndTheRestAreBlank) {
    ASSERT_EQ(font_.size(), static_cast<std::size_t>(fontc::FontFileSize));
    for (int code = 0; code <= LastCode; ++code) {
        if (IsPrintable(code))
            EXPECT_GT(StrokeCount(code), 0) << "no strokes for " << code;
        else
            EXPECT_EQ(StrokeCount(code), 0) << "strokes for blank " << code;
    }
}

TEST_F(PoliceDat, StrokesEndOnTheGridAndKeepTheDesignBounds) {
    ASSERT_EQ(font_.size(), static_cast<std::size_t>(fontc::FontFileSize));
    for (int code = 0; code <= LastCode; ++code) {
        int n = StrokeCount(code);
        for (int offset = 0; offset < 2 * n; ++offset) {
            int point = Byte(code, offset);
            // StrokeCount does not see a zero end point, and zero is no place on a grid counted
            // from 1.
            ASSERT_NE(point, 0) << "stroke without an end in " << code;
            EXPECT_LE(Column(point), DesignLastColumn) << code << " touches the next cell";
            EXPECT_LE(Row(point), DesignLowestRow) << code << " reaches below the descenders";
        }
        // With 3 strokes, bytes 0 to 5 are points and everything from byte 6 must be zero.
        for (int offset = 2 * n; offset < GlyphRecordSize; ++offset)
            EXPECT_EQ(Byte(code, offset), 0) << "stray byte in " << code;
    }
}

} // namespace
