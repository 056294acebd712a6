// MTEXT read through whole runs: its text across groups 3 and 1, its inline codes, wrapping at
// the reference width, the attachment point, the direction and the line spacing. The font is
// one glyph, A across the top row of its cell. MTEXT at (0, 0), height 1, attachment top left,
// so the first baseline lies 0.7 below the insertion point and the next 5/3 further down.
// Drawings are shown 100 pixels a unit.
#include "dxf/draw_session.h"
#include "tests/support/drawn_calls.h"
#include "tests/support/dxf_builder.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using namespace run_test;
using Lines = std::vector<std::string>;
using TWorldStroke = std::array<double, 4>;

Lines Segments(const std::vector<TWorldStroke>& strokes) {
    return WorldSegments(strokes);
}

TRunHarness& Ran(TRunHarness& run, const TPairs& sections) {
    run.UseFont(FontFile({{'A', {{1, 10}}}}));
    run.UseDxf(Drawing(Section("HEADER", Extents(0, 0, 6.4, 4)) + sections));
    run.Run(true);
    return run;
}

Lines Drawn(const TPairs& entities) {
    TRunHarness run;
    return run_test::Segments(Ran(run, Section("ENTITIES", entities)).Trace());
}

TPairs MText(std::string_view text, const TPairs& more = {}) {
    return TPairs{{0, "MTEXT"}, {10, "0"}, {20, "0"}, {40, "1"}} + more +
           TPairs{{1, std::string(text)}};
}

// The top row of A, on the line whose baseline is at y, its cell beginning at x, w wide and h
// high.
TWorldStroke A(double x, double y, double w = 1, double h = 1) {
    return {x + 0.1 * w, y + 0.9 * h, x + w, y + 0.9 * h};
}

constexpr double First = -0.7;
constexpr double Second = -0.7 - 5.0 / 3.0;
// The halves of a stacked fraction: half as high, their baselines 0.4 above and 0.05 below.
constexpr double Upper = First + 0.4;
constexpr double Lower = First - 0.05;

struct TMTextCase {
    const char* name;
    TPairs entity;
    std::vector<TWorldStroke> strokes;
};

void PrintTo(const TMTextCase& c, std::ostream* os) {
    *os << c.name;
}

class MTextLayout : public testing::TestWithParam<TMTextCase> {};

TEST_P(MTextLayout, DrawsTheStrokes) {
    const TMTextCase& c = GetParam();
    EXPECT_EQ(Drawn(c.entity), Segments(c.strokes));
}

INSTANTIATE_TEST_SUITE_P(
    MText, MTextLayout,
    testing::Values(
        TMTextCase{"OneLetter", MText("A"), {A(0, First)}},
        TMTextCase{"CellsOfTheHeight", MText("A A"), {A(0, First), A(2, First)}},
        // Groups 3 come first, group 1 last, joined as they are.
        TMTextCase{
            "PartsJoined",
            TPairs{{0, "MTEXT"}, {10, "0"}, {20, "0"}, {40, "1"}, {3, "A"}, {3, " "}, {1, "A"}},
            {A(0, First), A(2, First)}},
        TMTextCase{"NewParagraph", MText("A\\PA"), {A(0, First), A(0, Second)}},
        TMTextCase{
            "LineSpacing", MText("A\\PA", {{44, "2"}}), {A(0, First), A(0, -0.7 - 10.0 / 3.0)}},
        // Wrapped at the reference width, at the last blank before it.
        TMTextCase{"WrappedAtTheWidth", MText("A A", {{41, "2.5"}}), {A(0, First), A(0, Second)}},
        TMTextCase{"WordLongerThanTheWidth",
                   MText("AA A", {{41, "1.5"}}),
                   {A(0, First), A(1, First), A(0, Second)}},
        TMTextCase{"NoWidthNoWrapping", MText("A A", {{41, "0"}}), {A(0, First), A(2, First)}},
        TMTextCase{
            "NegativeWidthNoWrapping", MText("A A", {{41, "-1"}}), {A(0, First), A(2, First)}},
        // Attachment: middle centre, bottom right; the box runs from 0.7 above the first
        // baseline to 0.3 below the last.
        TMTextCase{"MiddleCentre", MText("AA", {{71, "5"}}), {A(-1, -0.2), A(0, -0.2)}},
        TMTextCase{"BottomRight", MText("A", {{71, "9"}}), {A(-1, 0.3)}},
        TMTextCase{
            "BottomLeftTwoLines", MText("A\\PA", {{71, "7"}}), {A(0, 0.3 + 5.0 / 3.0), A(0, 0.3)}},
        TMTextCase{"TopRightLinesEachAligned",
                   MText("AA\\PA", {{71, "3"}}),
                   {A(-2, First), A(-1, First), A(-1, Second)}},
        // The direction: rotation in degrees, or the vector, which wins.
        TMTextCase{"Rotated", MText("A", {{50, "90"}}), {{-0.2, 0.1, -0.2, 1}}},
        TMTextCase{"DirectionVector",
                   MText("A", {{50, "30"}, {11, "0"}, {21, "2"}}),
                   {{-0.2, 0.1, -0.2, 1}}},
        // Top to bottom: a cell further down for each character, a column for each line.
        TMTextCase{"TopToBottom",
                   MText("AA\\PA", {{72, "3"}}),
                   {A(0, First), A(0, First - 1), A(5.0 / 3.0, First)}},
        // Heights, absolute and relative, and what a height may not be.
        TMTextCase{"Height", MText("\\H2;A"), {A(0, First, 2, 2)}},
        TMTextCase{"RelativeHeight", MText("\\H0.5x;A"), {A(0, First, 0.5, 0.5)}},
        TMTextCase{"HeightZeroIgnored", MText("\\H0;A"), {A(0, First)}},
        TMTextCase{"NegativeHeightIgnored", MText("\\H-5;A"), {A(0, First)}},
        TMTextCase{"HugeHeightIgnored", MText("\\H1e30;A"), {A(0, First)}},
        TMTextCase{"WidthFactor", MText("\\W2;A"), {A(0, First, 2)}},
        TMTextCase{"WidthFactorZeroIgnored", MText("\\W0;A"), {A(0, First)}},
        TMTextCase{"Oblique", MText("\\Q45;A"), {{1.0, 0.2, 1.9, 0.2}}},
        TMTextCase{"Tracking", MText("\\T2;AA"), {A(0, First), A(2, First)}},
        // Braces keep a format to their group; braces that do not match change nothing.
        TMTextCase{"GroupEndsItsFormat", MText("{\\H2;A}A"), {A(0, First, 2, 2), A(2, First)}},
        TMTextCase{"UnmatchedBraces", MText("}}A{{A"), {A(0, First), A(1, First)}},
        // Escaped characters take a cell; font changes, paragraph settings and unknown codes
        // take none.
        TMTextCase{"EscapedBackslash", MText("\\\\A"), {A(1, First)}},
        TMTextCase{"EscapedBrace", MText("\\{A\\}"), {A(1, First)}},
        TMTextCase{"NonBreakingSpace", MText("A\\~A", {{41, "2.5"}}), {A(0, First), A(2, First)}},
        TMTextCase{"FontChangeConsumed",
                   MText("\\fArial|b1|i0;A\\Fromans.shx;A"),
                   {A(0, First), A(1, First)}},
        TMTextCase{"ParagraphSettingsConsumed", MText("\\pxi-3,l3;A"), {A(0, First)}},
        TMTextCase{"UnknownCodeConsumed", MText("\\ZA"), {A(0, First)}},
        TMTextCase{
            "ColourDrawsTheSameStrokes", MText("\\C1;A\\c16711680;A"), {A(0, First), A(1, First)}},
        TMTextCase{"Escapes", MText("%%d\\U+0041"), {A(1, First)}},
        // Lines under, over and through the text, along the cells they cover.
        TMTextCase{"Underline", MText("\\LA\\lA"), {A(0, First), {0, -0.9, 1, -0.9}, A(1, First)}},
        TMTextCase{"Overline", MText("\\OA"), {A(0, First), {0, 0.3, 1, 0.3}}},
        TMTextCase{"StrikeThrough", MText("\\KA"), {A(0, First), {0, -0.35, 1, -0.35}}},
        // The switches of TEXT work too, each turning its line on and off again.
        TMTextCase{
            "UnderlineSwitch", MText("%%uA%%uA"), {A(0, First), {0, -0.9, 1, -0.9}, A(1, First)}},
        TMTextCase{"OverlineSwitch", MText("%%OA"), {A(0, First), {0, 0.3, 1, 0.3}}},
        TMTextCase{"BlankBeforeANumber", MText("\\H 2;A"), {A(0, First, 2, 2)}},
        // Stacked: the halves half as high, one over the other; "/" a bar between them, "#" a
        // slash, "^" nothing.
        TMTextCase{
            "StackedWithBar",
            MText("\\SA/A;A"),
            {A(0, Upper, 0.5, 0.5), A(0, Lower, 0.5, 0.5), {0, -0.35, 0.5, -0.35}, A(0.5, First)}},
        TMTextCase{"StackedWithSlash",
                   MText("\\SA#A;"),
                   {A(0, Upper, 0.5, 0.5), A(0, Lower, 0.5, 0.5), {0, -0.75, 0.5, 0}}},
        TMTextCase{"StackedTolerance",
                   MText("\\SA^AA;"),
                   {A(0.25, Upper, 0.5, 0.5), A(0, Lower, 0.5, 0.5), A(0.5, Lower, 0.5, 0.5)}},
        TMTextCase{"StackedWithoutSeparator",
                   MText("\\SAA;"),
                   {A(0, Upper, 0.5, 0.5), A(0.5, Upper, 0.5, 0.5)}},
        TMTextCase{
            "StackedWithoutEnd", MText("\\SA/"), {A(0, Upper, 0.5, 0.5), {0, -0.35, 0.5, -0.35}}},
        // Vertical alignment of a run smaller than its line: centred, top.
        TMTextCase{"AlignedToTheMiddle",
                   MText("\\H2;A\\A1;\\H1;A"),
                   {A(0, First, 2, 2), A(2, First + 0.35)}},
        TMTextCase{
            "AlignedToTheTop", MText("\\H2;A\\A2;\\H1;A"), {A(0, First, 2, 2), A(2, First + 0.7)}}),
    [](const auto& param) { return param.param.name; });

// \C sets a colour number, \c a true colour, drawn with the nearest pen (red: 1); 256 is the
// entity's own colour.
TEST(MText, ColourCodesChooseThePen) {
    TRunHarness run;
    Lines calls = Calls(
        Ran(run, Section("ENTITIES", MText("\\C3;A\\c16711680;A\\C256;A", {{62, "5"}}))).Trace());
    EXPECT_EQ(calls, Lines{"PEN 5"} + Stroke(3, 10, 380, 100, 380) + Stroke(1, 110, 380, 200, 380) +
                         Stroke(5, 210, 380, 300, 380));
}

// Inside a block with base point (1, 1), the MTEXT at (2, 2) is stored as its strokes and drawn
// where the block is inserted.
TEST(MText, InsideABlockIsStoredAsItsStrokes) {
    TRunHarness run;
    TPairs mtext = {{0, "MTEXT"}, {10, "2"}, {20, "2"}, {40, "1"}, {1, "A"}};
    Lines segments = run_test::Segments(Ran(run, Section("BLOCKS", Block("T", 1, 1, mtext)) +
                                                     Section("ENTITIES", Insert("T", 0, 0)))
                                            .Trace());
    EXPECT_EQ(segments, Segments({A(1, 1 + First)}));
}

// The strokes of texts count in the box that a view is fitted to, and nothing else of them does.
TEST(MText, ItsStrokesAreMeasured) {
    TRunHarness run;
    run.UseFont(FontFile({{'A', {{1, 10}}}}));
    std::string path = run.UseDxf(
        Drawing(Section("ENTITIES", MText("A") + Text({{10, "5"}, {20, "5"}, {40, "1"}, {1, "A"}}) +
                                        Line(2, 2, 3, 2))));
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(run.Folder()); // where the font is looked for
    TWorldBox box;
    bool measured = MeasureDxf(path.c_str(), box);
    std::filesystem::current_path(before);
    ASSERT_TRUE(measured);
    EXPECT_NEAR(box.Left, 0.1, 1e-9);
    EXPECT_NEAR(box.Bottom, 0.2, 1e-9);
    EXPECT_NEAR(box.Right, 6, 1e-9);
    EXPECT_NEAR(box.Top, 5.9, 1e-9);
}

// 40,000 groups 3 of 250 characters: the text is cut at its buffer of 64 KB, and the run ends
// soon, drawing the first lines.
TEST(MText, TenMegabytesAreCutAtTheBuffer) {
    TPairs mtext = {{0, "MTEXT"}, {10, "0"}, {20, "0"}, {40, "1"}, {41, "10"}};
    std::string part;
    for (int k = 0; k < 125; ++k)
        part += "A ";
    for (int k = 0; k < 40000; ++k)
        mtext.push_back({3, part});
    mtext.push_back({1, "A"});
    TRunHarness run;
    Lines segments = run_test::Segments(Ran(run, Section("ENTITIES", mtext)).Trace());
    EXPECT_EQ(segments.size(), 65536u / 2);
    EXPECT_EQ(segments.front(), Segments({A(0, First)}).front());
}

} // namespace
