// "MetaFile" draws the texts of other programs' metafiles with the stroke font, at the height of
// the record's font; without a font, the player's boxes stand in for the characters.
#include "tests/app/app_fixture.h"

namespace {

using namespace app_test;

// TEXTOUT "-H" in white at (20, 20), its font 40 pixels high: capitals 32 pixels from row 20 down,
// in cells 24 pixels wide.
constexpr int Top = 20, Capital = 32, Cell = 24;

// The rows of the cell starting at x where something is lit.
std::vector<int> LitRows(const Surface& s, int x) {
    std::vector<int> rows;
    for (int y = Top - 4; y < Top + Capital + 4; ++y)
        for (int i = x; i < x + Cell; ++i)
            if (s.Row(y)[i] != Black) {
                rows.push_back(y);
                break;
            }
    return rows;
}

TEST_F(AppTest, MetafileTextIsDrawnWithTheStrokeFont) {
    const std::string wmf = Write(
        "text.wmf", ReadText(fs::path(LUMIVEX_SOURCE_DIR) / "tests/fixtures/wmf/stroke-text.wmf"));
    fs::copy_file(fs::path(LUMIVEX_BINARY_DIR) / "police.dat", folder_ / "police.dat");
    Command(CmPlayMetafile, wmf);
    Surface strokes = Backing();
    // The dash: one row, 3/7 of a capital above the baseline; a box would span the capital.
    EXPECT_EQ(LitRows(strokes, Top), std::vector<int>{Top + Capital - 14});
    // The H: its two uprights reach the top, its bar joins them 3/7 up.
    const Pixel* top = strokes.Row(Top);
    EXPECT_EQ(std::count(top + Top + Cell, top + Top + 2 * Cell, White), 2);
    EXPECT_EQ(LitRows(strokes, Top + Cell).size(), std::size_t(Capital));

    fs::remove(folder_ / "police.dat");
    Command(CmPlayMetafile, wmf);
    EXPECT_GE(LitRows(Backing(), Top).size(), std::size_t(Capital - 2)) << "the boxes";
}

} // namespace
