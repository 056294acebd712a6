// TEXT beyond the plain layout: the alignment point of a vertical alignment, a second point on
// the first, the width factor, the oblique angle, mirroring, special codes and under- and
// overlines. The font: A across the top row of its cell, I down its left side. Capitals reach
// 0.7 of the height, descenders 0.3 below the baseline. Drawings are shown 100 pixels a unit.
#include "tests/support/drawn_calls.h"
#include "tests/support/dxf_builder.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using namespace run_test;
using Lines = std::vector<std::string>;
using TWorldStroke = std::array<double, 4>;

Lines Segments(const std::vector<TWorldStroke>& strokes) {
    return WorldSegments(strokes);
}

Lines Drawn(const TPairs& header, const TPairs& entities) {
    TRunHarness run;
    run.UseFont(FontFile({{'A', {{1, 10}}}, {'I', {{1, 91}}}}));
    run.UseDxf(
        Drawing(Section("HEADER", Extents(0, 0, 6.4, 4) + header) + Section("ENTITIES", entities)));
    run.Run(true);
    return run.Trace();
}

struct TAlignedCase {
    const char* name;
    TPairs groups;
    std::vector<TWorldStroke> strokes;
};

void PrintTo(const TAlignedCase& c, std::ostream* os) {
    *os << c.name;
}

TPairs Groups(std::string_view text, double x, double y, double height, const TPairs& more = {}) {
    return TPairs{{10, Num(x)}, {20, Num(y)}, {40, Num(height)}, {1, std::string(text)}} + more;
}

TPairs Aligned(double justify, double vertical, double x = 3, double y = 2) {
    return {{11, Num(x)}, {21, Num(y)}, {72, Num(justify)}, {73, Num(vertical)}};
}

// Two A's whose cells begin at x and whose baseline is at y.
std::vector<TWorldStroke> TwoFrom(double x, double y) {
    return {{x + 0.1, y + 0.9, x + 1, y + 0.9}, {x + 1.1, y + 0.9, x + 2, y + 0.9}};
}

class TextAlignment : public testing::TestWithParam<TAlignedCase> {};

TEST_P(TextAlignment, PlacesTheStrokes) {
    const TAlignedCase& c = GetParam();
    EXPECT_EQ(run_test::Segments(Drawn({}, Text(c.groups))), Segments(c.strokes));
}

// "AA" of height 1 is 2 wide; the alignment point is (3, 2), the insertion point (0, 0) is not
// used. Bottom puts the baseline 0.3 above it, middle 0.35 below, top 0.7 below.
INSTANTIATE_TEST_SUITE_P(
    Text, TextAlignment,
    testing::Values(
        TAlignedCase{"BottomLeft", Groups("AA", 0, 0, 1, Aligned(0, 1)), TwoFrom(3, 2.3)},
        TAlignedCase{"BottomCentre", Groups("AA", 0, 0, 1, Aligned(1, 1)), TwoFrom(2, 2.3)},
        TAlignedCase{"BottomRight", Groups("AA", 0, 0, 1, Aligned(2, 1)), TwoFrom(1, 2.3)},
        TAlignedCase{"MiddleLeft", Groups("AA", 0, 0, 1, Aligned(0, 2)), TwoFrom(3, 1.65)},
        TAlignedCase{"MiddleCentre", Groups("AA", 0, 0, 1, Aligned(1, 2)), TwoFrom(2, 1.65)},
        TAlignedCase{"MiddleRight", Groups("AA", 0, 0, 1, Aligned(2, 2)), TwoFrom(1, 1.65)},
        TAlignedCase{"TopLeft", Groups("AA", 0, 0, 1, Aligned(0, 3)), TwoFrom(3, 1.3)},
        TAlignedCase{"TopCentre", Groups("AA", 0, 0, 1, Aligned(1, 3)), TwoFrom(2, 1.3)},
        TAlignedCase{"TopRight", Groups("AA", 0, 0, 1, Aligned(2, 3)), TwoFrom(1, 1.3)},
        // 72 = 4 with a vertical alignment is centred.
        TAlignedCase{"MiddleJustifiedTop", Groups("AA", 0, 0, 1, Aligned(4, 3)), TwoFrom(2, 1.3)},
        // Aligned and fitted texts keep their baseline between the two points.
        TAlignedCase{"AlignedWithVertical",
                     Groups("AA", 0, 0, 1, Aligned(3, 2, 4, 0)),
                     {{0.2, 0.9, 2, 0.9}, {2.2, 0.9, 4, 0.9}}},
        TAlignedCase{"FittedWithVertical",
                     Groups("AA", 0, 0, 1, Aligned(5, 1, 4, 0)),
                     {{0.2, 0.9, 2, 0.9}, {2.2, 0.9, 4, 0.9}}},
        // Without a second point the insertion point is the alignment point.
        TAlignedCase{"VerticalWithoutSecondPoint", Groups("AA", 3, 2, 1, {{72, "2"}, {73, "3"}}),
                     TwoFrom(1, 1.3)},
        // Turned with the rotation: top left at (3, 2), rotated 90, the baseline 0.7 to the right.
        TAlignedCase{"TopLeftRotated",
                     Groups("A", 0, 0, 1, Aligned(0, 3) + TPairs{{50, "90"}}),
                     {{2.8, 2.1, 2.8, 3.0}}},
        // The width factor widens the cells of the alignment.
        TAlignedCase{"BottomRightWidened",
                     Groups("A", 0, 0, 1, Aligned(2, 1) + TPairs{{41, "2"}}),
                     {{1.2, 3.2, 3, 3.2}}},
        // A second point on the first (within a millionth of the height) spans no baseline: the
        // text hangs from the point, along its rotation, justified about it.
        TAlignedCase{
            "EqualPointsLeft", Groups("A", 1, 1, 1, Aligned(0, 0, 1, 1)), {{1.1, 1.9, 2, 1.9}}},
        TAlignedCase{"NearlyEqualPointsLeft",
                     Groups("A", 1, 1, 1, Aligned(0, 0, 1 + 5e-7, 1)),
                     {{1.1, 1.9, 2, 1.9}}},
        TAlignedCase{"EqualPointsCentred",
                     Groups("A", 1, 1, 1, Aligned(1, 0, 1, 1)),
                     {{0.6, 1.9, 1.5, 1.9}}},
        TAlignedCase{
            "EqualPointsRight", Groups("A", 1, 1, 1, Aligned(2, 0, 1, 1)), {{0.1, 1.9, 1, 1.9}}},
        TAlignedCase{"EqualPointsRotated",
                     Groups("A", 1, 1, 1, Aligned(0, 0, 1, 1) + TPairs{{50, "90"}}),
                     {{0.1, 1.1, 0.1, 2}}},
        TAlignedCase{
            "EqualPointsAligned", Groups("A", 1, 1, 1, Aligned(3, 0, 1, 1)), {{1.1, 1.9, 2, 1.9}}},
        // The width factor scales the cells without a second point, not between two points.
        TAlignedCase{"WidthFactor",
                     Groups("AA", 0, 0, 1, {{41, "2"}}),
                     {{0.2, 0.9, 2, 0.9}, {2.2, 0.9, 4, 0.9}}},
        TAlignedCase{"WidthFactorBetweenPoints",
                     Groups("AA", 0, 0, 1, {{41, "2"}, {11, "2"}, {21, "0"}}), TwoFrom(0, 0)},
        TAlignedCase{"WidthFactorZeroIsOne", Groups("AA", 0, 0, 1, {{41, "0"}}), TwoFrom(0, 0)},
        // The oblique angle leans the glyph: its top moves right by its height times the tangent.
        TAlignedCase{"Oblique", Groups("I", 0, 0, 1, {{51, "45"}}), {{1.0, 0.9, 0.1, 0}}},
        TAlignedCase{
            "ObliqueBackwards", Groups("I", 0, 0, 1, {{51, "-45"}}), {{-0.8, 0.9, 0.1, 0}}},
        // Mirrored about the point the text hangs from.
        TAlignedCase{"Backwards", Groups("A", 0, 0, 1, {{71, "2"}}), {{-0.1, 0.9, -1, 0.9}}},
        TAlignedCase{"UpsideDown", Groups("A", 0, 0, 1, {{71, "4"}}), {{0.1, -0.9, 1, -0.9}}},
        TAlignedCase{
            "BackwardsUpsideDown", Groups("A", 0, 0, 1, {{71, "6"}}), {{-0.1, -0.9, -1, -0.9}}},
        TAlignedCase{"BackwardsAboutTheAlignmentPoint",
                     Groups("A", 0, 0, 1, Aligned(2, 1) + TPairs{{71, "2"}}),
                     {{3.9, 3.2, 3, 3.2}}},
        // Special codes take one cell each; the under- and overline run along their cells.
        TAlignedCase{"DegreeSignTakesOneCell", Groups("%%dA", 0, 0, 1), {{1.1, 0.9, 2, 0.9}}},
        TAlignedCase{
            "UnicodeEscapeTakesOneCell", Groups("\\U+00B0A", 0, 0, 1), {{1.1, 0.9, 2, 0.9}}},
        TAlignedCase{
            "Underline",
            Groups("%%uAA%%uA", 0, 0, 1),
            {{0.1, 0.9, 1, 0.9}, {1.1, 0.9, 2, 0.9}, {2.1, 0.9, 3, 0.9}, {0, -0.2, 2, -0.2}}},
        TAlignedCase{"Overline",
                     Groups("A%%oA", 0, 0, 1),
                     {{0.1, 0.9, 1, 0.9}, {1.1, 0.9, 2, 0.9}, {1, 1, 2, 1}}}),
    [](const auto& param) { return param.param.name; });

// The header's version and code page choose how the bytes are read: UTF-8 from AC1021 on.
TEST(TextEncoding, FollowsTheHeader) {
    TPairs acute = Text(Groups("\xC3\x89", 0, 0, 1));
    TPairs modern = {{9, "$ACADVER"}, {1, "AC1021"}, {9, "$DWGCODEPAGE"}, {3, "ANSI_1252"}};
    TPairs old = {{9, "$ACADVER"}, {1, "AC1015"}, {9, "$DWGCODEPAGE"}, {3, "ANSI_1252"}};
    // The font: É (201) along the baseline; Ã (195) and ‰ (137) across the top row.
    auto font = FontFile({{201, {{91, 100}}}, {195, {{1, 10}}}, {137, {{1, 10}}}});
    for (const auto& [header, strokes] :
         {std::pair{modern, Lines{"10,400 100,400"}},
          std::pair{old, Lines{"10,310 100,310", "110,310 200,310"}}}) {
        TRunHarness r;
        r.UseFont(font);
        r.UseDxf(Drawing(Section("HEADER", Extents(0, 0, 6.4, 4) + header) +
                         Section("ENTITIES", acute)));
        r.Run(true);
        EXPECT_EQ(run_test::Segments(r.Trace()), strokes);
    }
}

} // namespace
