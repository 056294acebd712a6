// TEXT entities read through a whole run: the groups they take, the defaults of those they lack,
// the pair that ends them, and texts inside block definitions. The font is one glyph: A, a
// stroke across the top row of its cell. Drawings are shown 100 pixels a unit, y upwards.
#include "tests/support/drawn_calls.h"
#include "tests/support/dxf_builder.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

using namespace run_test;
using Lines = std::vector<std::string>;

const TPairs HundredPixelsAUnit = Extents(0, 0, 6.4, 4);

Lines Recorded(const TPairs& sections) {
    TRunHarness run;
    run.UseFont(FontFile({{'A', {{1, 10}}}}));
    run.UseDxf(Drawing(sections));
    run.Run(true);
    EXPECT_TRUE(run.Messages().empty());
    return Calls(run.Trace());
}

struct TTextEntityCase {
    const char* name;
    TPairs headerVariables;
    TPairs entities;
    Lines calls;
};

void PrintTo(const TTextEntityCase& c, std::ostream* os) {
    *os << c.name;
}

class TextEntities : public testing::TestWithParam<TTextEntityCase> {};

TEST_P(TextEntities, AreDrawnFromTheirGroups) {
    const TTextEntityCase& c = GetParam();
    EXPECT_EQ(Recorded(Section("HEADER", HundredPixelsAUnit + c.headerVariables) +
                       LayerTable({{"FROZEN", 2, true}}) + Section("ENTITIES", c.entities)),
              c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Entities, TextEntities,
    testing::Values(
        // The string as read, its blank taking the first cell; the style ignored, a width factor
        // of 1, no obliquing and no vertical alignment. The LINE that ends the text is then read.
        TTextEntityCase{"BlankKeptAndNextEntityRead",
                        {},
                        Text({{8, "0"},
                              {1, " A"},
                              {10, "1"},
                              {20, "2"},
                              {30, "0"},
                              {40, "0.5"},
                              {62, "3"},
                              {7, "STANDARD"},
                              {41, "1"},
                              {51, "0"},
                              {73, "0"}}) +
                            Line(0, 0, 1, 1),
                        Lines{"PEN 3"} + Stroke(3, 155, 155, 200, 155) +
                            Stroke(7, 0, 400, 100, 300)},
        TTextEntityCase{"HeightFromTheHeader",
                        {{9, "$TEXTSIZE"}, {40, "0.3"}},
                        Text({{10, "1"}, {20, "1"}, {1, "A"}}),
                        Lines{"PEN 7"} + Stroke(7, 103, 273, 130, 273)},
        TTextEntityCase{"DefaultHeight",
                        {},
                        Text({{10, "1"}, {20, "1"}, {1, "A"}}),
                        Lines{"PEN 7"} + Stroke(7, 102, 282, 120, 282)},
        TTextEntityCase{"OnFrozenLayer",
                        {},
                        Text({{8, "FROZEN"}, {62, "256"}, {10, "1"}, {20, "1"}, {1, "A"}}),
                        {}}),
    [](const auto& param) { return param.param.name; });

// A TEXT that lacks its insertion point starts at (-999, -999).
TEST(TextEntity, WithoutInsertionPointStartsAtMinus999) {
    Lines calls = Recorded(Section("HEADER", PixelExtents()) +
                           Section("ENTITIES", Text({{40, "10"}, {1, "A"}})));
    EXPECT_EQ(calls, Lines{"PEN 7"} + Stroke(7, -998, 1390, -989, 1390));
}

// Inside a block with base point (1, 1), the text from (3, 3) towards (5, 3) is laid out from
// (2, 2) towards (4, 2), the one at (3, 4) without a second point from (2, 3); both are stored
// as their strokes in their colour, and only their pens are selected while the block is read.
// Inserted at (0.5, 0.5), the strokes are drawn from the block.
TEST(TextEntity, InsideABlockIsStoredAsItsStrokes) {
    TPairs towards =
        Text({{10, "3"}, {20, "3"}, {11, "5"}, {21, "3"}, {40, "1"}, {62, "3"}, {1, "AA"}});
    TPairs alone = Text({{10, "3"}, {20, "4"}, {40, "1"}, {62, "3"}, {1, "A"}});
    Lines calls = Recorded(Section("HEADER", HundredPixelsAUnit) +
                           Section("BLOCKS", Block("T", 1, 1, towards + alone)) +
                           Section("ENTITIES", Insert("T", 0.5, 0.5)));
    EXPECT_EQ(calls, (Lines{"PEN 3", "PEN 3"} + Stroke(3, 260, 60, 350, 60) +
                      Stroke(3, 360, 60, 450, 60) + Stroke(3, 260, -40, 350, -40)));
}

} // namespace
