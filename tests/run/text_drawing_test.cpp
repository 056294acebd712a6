// TEXT laid out with a small font of the test's own: cells along the baseline, the second point,
// the centred and middle justifications, heights of every sign, and the glyph records' rules.
// Drawings are shown 100 pixels a unit, y upwards: (x, y) lands on pixel (100 x, 400 - 100 y).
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

// A: across the top row. %: top left to baseline right. d and the code 201: along the baseline.
// B: a stroke without an end point between two good ones. D: a start code 0 ends the glyph.
// E: codes off the first rows, down to the last one. F: twenty strokes, none ending the glyph.
std::string TestFont() {
    TGlyph twenty;
    for (std::uint8_t k = 1; k <= 20; ++k)
        twenty.push_back({k, std::uint8_t(k + 10)});
    return FontFile({{'A', {{1, 10}}},
                     {'%', {{1, 100}}},
                     {'d', {{91, 100}}},
                     {201, {{91, 100}}},
                     {'B', {{1, 10}, {5, 0}, {91, 100}}},
                     {'D', {{1, 10}, {0, 55}, {91, 100}}},
                     {'E', {{55, 101}, {91, 255}}},
                     {'F', twenty}});
}

std::string At(double x, double y) {
    return std::to_string(std::lround(100 * x)) + "," + std::to_string(std::lround(400 - 100 * y));
}

Lines Segments(const std::vector<TWorldStroke>& strokes) {
    Lines segments;
    for (const auto& [x1, y1, x2, y2] : strokes)
        segments.push_back(At(x1, y1) + " " + At(x2, y2));
    return segments;
}

Lines RecordedText(const TPairs& entities, bool withFont = true) {
    TRunHarness run;
    if (withFont) run.UseFont(TestFont());
    run.UseDxf(Drawing(Section("HEADER", Extents(0, 0, 6.4, 4)) + Section("ENTITIES", entities)));
    run.Run(true);
    return run.Trace();
}

struct TTextCase {
    const char* name;
    TPairs groups;
    std::vector<TWorldStroke> strokes; // none: nothing at all is drawn or selected
};

void PrintTo(const TTextCase& c, std::ostream* os) {
    *os << c.name;
}

class TextLayout : public testing::TestWithParam<TTextCase> {};

TEST_P(TextLayout, DrawsTheStrokesOfEachCell) {
    const TTextCase& c = GetParam();
    Lines trace = RecordedText(Text(c.groups));
    if (c.strokes.empty()) {
        EXPECT_EQ(Calls(trace), Lines{});
        return;
    }
    EXPECT_EQ(run_test::Segments(trace), Segments(c.strokes));
    EXPECT_EQ(Calls(trace).front(), "PEN 7");
}

const double Root17 = std::sqrt(17.0);
const double Cell17 = Root17 / 2;

TPairs Groups(std::string_view text, double x, double y, double height, const TPairs& more = {}) {
    return TPairs{{10, Num(x)}, {20, Num(y)}, {40, Num(height)}, {1, std::string(text)}} + more;
}

TPairs SecondPoint(double x, double y) {
    return {{11, Num(x)}, {21, Num(y)}};
}

const std::vector<TWorldStroke> LetterAtOrigin = {{0.1, 0.9, 1.0, 0.9}};
const std::vector<TWorldStroke> FourInTenUnits = {
    {0.25, 0.9, 2.5, 0.9}, {2.75, 0.9, 5, 0.9}, {5.25, 0.9, 7.5, 0.9}, {7.75, 0.9, 10, 0.9}};
const std::vector<TWorldStroke> TurnedUp = {{-0.9, 0.1, -0.9, 1.0}};

std::vector<TWorldStroke> TwentyStrokes() {
    std::vector<TWorldStroke> strokes;
    auto u = [](int q) { return ((q - 1) % 10 + 1) / 10.0; };
    auto v = [](int q) { return (10 - ((q - 1) / 10 + 1)) / 10.0; };
    for (int k = 1; k <= 20; ++k)
        strokes.push_back({u(k), v(k), u(k + 10), v(k + 10)});
    return strokes;
}

INSTANTIATE_TEST_SUITE_P(
    Text, TextLayout,
    testing::Values(
        TTextCase{"LetterAlone", Groups("A", 0, 0, 1), LetterAtOrigin},
        TTextCase{"Rotated90", Groups("A", 0, 0, 1, {{50, "90"}}), TurnedUp},
        // The rotation counts only without a second point.
        TTextCase{"FourCharactersBetweenTwoPoints",
                  Groups("AAAA", 0, 0, 1, SecondPoint(10, 0) + TPairs{{50, "45"}}), FourInTenUnits},
        TTextCase{"CentredDoublesItsSecondPoint",
                  Groups("AAAA", 0, 0, 1, SecondPoint(5, 0) + TPairs{{72, "1"}}), FourInTenUnits},
        TTextCase{"JustificationIsRounded",
                  Groups("A", 0, 0, 1, SecondPoint(0.5, 0) + TPairs{{72, "0.6"}}), LetterAtOrigin},
        // The doubled corner (4, 1) turned onto the baseline: (sqrt 17, 0).
        TTextCase{"MiddleTurnsItsCornerOntoTheBaseline",
                  Groups("AA", 0, 0, 1, SecondPoint(2, 0.5) + TPairs{{72, "4"}}),
                  {{0.1 * Cell17, 0.9, Cell17, 0.9}, {1.1 * Cell17, 0.9, Root17, 0.9}}},
        // A corner as far from the start as the text is high turns by a right angle, clockwise
        // for a positive height and counter-clockwise for a negative one.
        TTextCase{"MiddleCornerAtTheHeight",
                  Groups("A", 0, 0, 1, SecondPoint(0, 0.5) + TPairs{{72, "4"}}), LetterAtOrigin},
        TTextCase{"MiddleCornerAtANegativeHeight",
                  Groups("A", 0, 0, -1, SecondPoint(0, 0.5) + TPairs{{72, "4"}}),
                  {{-0.1, 0.9, -1.0, 0.9}}},
        // A second point on the first: the text is centred on it, its middle there.
        TTextCase{"MiddleOnEqualPoints",
                  Groups("A", 1, 1, 1, SecondPoint(1, 1) + TPairs{{72, "4"}}),
                  {{0.6, 1.55, 1.5, 1.55}}},
        TTextCase{"CentredWithoutSecondPoint", Groups("A", 0, 0, 1, {{72, "1"}}), LetterAtOrigin},
        TTextCase{"MiddleWithoutSecondPoint", Groups("A", 0, 0, 1, {{72, "4"}}), LetterAtOrigin},
        // Right, aligned and fitted texts lie between the two points as the file gives them.
        TTextCase{"RightJustifiedLiesBetweenThePoints",
                  Groups("AA", 0, 0, 1, SecondPoint(2, 0) + TPairs{{72, "2"}}),
                  {{0.1, 0.9, 1.0, 0.9}, {1.1, 0.9, 2.0, 0.9}}},
        TTextCase{"SecondPointXOfMinus999IsNone", Groups("A", 0, 0, 1, SecondPoint(-999, 5)),
                  LetterAtOrigin},
        TTextCase{"BaselineStraightUp", Groups("A", 0, 0, 1, SecondPoint(0, 1)), TurnedUp},
        TTextCase{"BaselineStraightDown",
                  Groups("A", 0, 0, 1, SecondPoint(0, -1)),
                  {{0.9, -0.1, 0.9, -1.0}}},
        // Reads leftwards, upside down.
        TTextCase{"BaselineLeftwards",
                  Groups("A", 0, 0, 1, SecondPoint(-1, 0)),
                  {{-0.1, -0.9, -1.0, -0.9}}},
        // Glyphs as high as their cells are wide.
        TTextCase{"ZeroHeightBetweenPoints",
                  Groups("AAAA", 0, 0, 0, SecondPoint(10, 0)),
                  {{0.25, 2.25, 2.5, 2.25},
                   {2.75, 2.25, 5, 2.25},
                   {5.25, 2.25, 7.5, 2.25},
                   {7.75, 2.25, 10, 2.25}}},
        TTextCase{"ZeroHeightAlone", Groups("A", 1, 1, 0), {}},
        // Cells one unit wide, glyphs below the baseline.
        TTextCase{"NegativeHeight",
                  Groups("AA", 0, 0, -1),
                  {{0.1, -0.9, 1.0, -0.9}, {1.1, -0.9, 2.0, -0.9}}},
        TTextCase{"EmptyText", Groups("", 1, 1, 1), {}},
        TTextCase{"BlankGlyphKeepsItsCell",
                  Groups("A A", 0, 0, 1),
                  {{0.1, 0.9, 1.0, 0.9}, {2.1, 0.9, 3.0, 0.9}}},
        // Only a pair of percent signs begins a special code.
        TTextCase{"LonePercentSignsAreCharacters",
                  Groups("%d%", 0, 0, 1),
                  {{0.1, 0.9, 1.0, 0}, {1.1, 0, 2.0, 0}, {2.1, 0.9, 3.0, 0}}},
        TTextCase{"CodesAbove127PickTheirGlyph", Groups("\xC9", 0, 0, 1), {{0.1, 0, 1.0, 0}}},
        TTextCase{"StrokeWithoutEndIsSkipped",
                  Groups("B", 0, 0, 1),
                  {{0.1, 0.9, 1.0, 0.9}, {0.1, 0, 1.0, 0}}},
        TTextCase{"StartCodeZeroEndsTheGlyph", Groups("D", 0, 0, 1), {{0.1, 0.9, 1.0, 0.9}}},
        // 55: column 5, row 6; 101: below the baseline; 255: the last point of the grid.
        TTextCase{"PointCodesAcrossTheGrid",
                  Groups("E", 0, 0, 1),
                  {{0.5, 0.4, 0.1, -0.1}, {0.1, 0, 0.5, -1.6}}},
        TTextCase{"TwentyStrokes", Groups("F", 0, 0, 1), TwentyStrokes()}),
    [](const auto& param) { return param.param.name; });

// One pen selection for the text, then for each stroke the pen again, a move and a line.
TEST(TextStrokes, EachGoesOutAsALineInTheTextsColour) {
    Lines calls = Calls(RecordedText(Text(Groups("AA", 0, 0, 1, {{62, "3"}}))));
    EXPECT_EQ(calls, Lines{"PEN 3"} + Stroke(3, 10, 310, 100, 310) + Stroke(3, 110, 310, 200, 310));
}

// Without the font file no text selects, draws or stores anything, in a block or not; the other
// entities are drawn as usual.
TEST(TextStrokes, NothingWithoutTheFont) {
    TPairs text = Text(Groups("AA", 0, 0, 1));
    TRunHarness run;
    run.UseDxf(Drawing(Section("HEADER", Extents(0, 0, 6.4, 4)) +
                       Section("BLOCKS", Block("T", 0, 0, text)) +
                       Section("ENTITIES", text + Insert("T", 1, 1) + Line(0, 0, 1, 1))));
    run.Run(true);
    EXPECT_EQ(Calls(run.Trace()), Stroke(7, 0, 400, 100, 300));
    EXPECT_EQ(DifferingPixels(run.Pixels(), run.PlayedMetafile()), 0);
}

} // namespace
