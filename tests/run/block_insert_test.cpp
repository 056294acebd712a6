// Blocks drawn where INSERTs place them: the transform of every record kind, nesting, the two
// ways arcs are drawn, mirroring, and the end of a block that inserts itself. Every drawing is
// shown one unit a pixel, y upwards: (x, y) lands on pixel (x, 400 - y).
#include "tests/support/drawn_calls.h"
#include "tests/support/dxf_builder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <ostream>

namespace {

using namespace run_test;
using Lines = std::vector<std::string>;

// The pixel vertices of an arc about pixel (cx, cy) at the parameter steps k0 ... k1 (10 degrees
// each), radii rx and ry in pixels, the whole turned by rotation degrees.
Lines ArcVertices(double cx, double cy, double rx, double ry, int k0, int k1, double rotation = 0) {
    Lines vertices;
    double phi = rotation * std::numbers::pi / 180;
    for (int k = k0; k <= k1; ++k) {
        double t = k * std::numbers::pi / 18;
        double c = rx * std::cos(t), s = ry * std::sin(t);
        double dx = c * std::cos(phi) - s * std::sin(phi);
        double dy = c * std::sin(phi) + s * std::cos(phi);
        vertices.push_back(std::string(k == k0 ? "MOVETO " : "LINETO ") +
                           std::to_string(int(std::round(cx + dx))) + " " +
                           std::to_string(int(std::round(cy - dy))));
    }
    return vertices;
}

struct TInsertCase {
    const char* name;
    TPairs blocks;
    TPairs entities;
    Lines calls; // pens, moves, lines and polygons
};

void PrintTo(const TInsertCase& c, std::ostream* os) {
    *os << c.name;
}

class InsertedRecords : public testing::TestWithParam<TInsertCase> {};

TEST_P(InsertedRecords, DrawAtTheirPlaceInTheDrawing) {
    const TInsertCase& c = GetParam();
    EXPECT_EQ(Only(RecordedCalls(c.blocks, c.entities),
                   {"PEN", "MOVETO", "LINETO", "POLYGON", "POLYPOLYGON"}),
              c.calls);
}

const TPairs LineB = Block("B", 0, 0, Line(0, 0, 1, 0));

// A solid HATCH: the square from (0, 0) to (50, 50) with the hole from (10, 10) to (40, 40).
const TPairs HatchWithHole = {
    {0, "HATCH"}, {62, "4"},  {70, "1"},  {91, "2"},  {92, "2"},  {73, "1"},  {93, "4"},
    {10, "0"},    {20, "0"},  {10, "50"}, {20, "0"},  {10, "50"}, {20, "50"}, {10, "0"},
    {20, "50"},   {92, "2"},  {73, "1"},  {93, "4"},  {10, "10"}, {20, "10"}, {10, "40"},
    {20, "10"},   {10, "40"}, {20, "40"}, {10, "10"}, {20, "40"}, {75, "0"},  {98, "0"}};

INSTANTIATE_TEST_SUITE_P(
    Blocks, InsertedRecords,
    testing::Values(
        // Stored as (0, 0)-(10, 0); scaled by 2, turned by 90 degrees, its base point on (100, 50).
        TInsertCase{"BasePointLandsOnInsertionPoint",
                    Block("B", 10, 10, Line(10, 10, 20, 10, {{62, "3"}})),
                    Insert("B", 100, 50, 2, 2, 90), Stroke(3, 100, 350, 100, 330)},
        // B at (5, 0) inside A, A at (100, 100) scaled by 2; A names B before B is defined.
        TInsertCase{"NestedInsertGoesThroughEveryFrame",
                    Block("A", 0, 0, Insert("B", 5, 0)) + LineB, Insert("A", 100, 100, 2, 2),
                    Stroke(7, 110, 300, 112, 300)},
        // The INSERT inside OUT is kept relative to OUT's base point: (4, 4), scale 2, 90 degrees.
        TInsertCase{"StoredInsertIsRelativeToItsBlock",
                    Block("OUT", 1, 1, Insert("B", 5, 5, 2, 2, 90)) + LineB,
                    Insert("OUT", 100, 100), Stroke(7, 104, 296, 104, 294)},
        TInsertCase{
            "PointIsACrossAtTheTurnedPoint",
            Block("P", 0, 0, Point(10, 0)),
            Insert("P", 200, 200, 1, 1, 90),
            {"PEN 7", "MOVETO 197 190", "LINETO 203 190", "MOVETO 200 187", "LINETO 200 193"}},
        // Corners mirrored and doubled along x, filled in the order 1, 2, 4, 3.
        TInsertCase{"SolidCornersAreTransformed",
                    Block("S", 0, 0, Solid({0, 0, 10, 0, 0, 5, 10, 5}, {{62, "2"}})),
                    Insert("S", 300, 100, -2, 1),
                    {"PEN 2", "POLYGON (300,300) (280,300) (280,295) (300,295)"}},
        // The INSERT's own colour only decides whether the block is shown.
        TInsertCase{"EntitiesKeepTheirStoredColours",
                    Block("C", 0, 0, Line(0, 0, 10, 0, {{62, "3"}})),
                    Insert("C", 100, 100, 1, 1, 0, {{62, "1"}}), Stroke(3, 100, 300, 110, 300)},
        TInsertCase{"BlockInsertedTwiceIsDrawnTwice", LineB,
                    Insert("B", 10, 10, 5, 5) + Insert("B", 20, 20, 5, 5),
                    Stroke(7, 10, 390, 15, 390) + Stroke(7, 20, 380, 25, 380)},
        // Both rings of the fill through each insertion: doubled at (100, 100), mirrored in x
        // at (400, 100).
        TInsertCase{"FilledRingsAreTransformed",
                    Block("H", 0, 0, HatchWithHole),
                    Insert("H", 100, 100, 2, 2) + Insert("H", 400, 100, -1, 1),
                    {"PEN 4",
                     "POLYPOLYGON (100,300) (200,300) (200,200) (100,200) / (120,280) (180,280) "
                     "(180,220) (120,220)",
                     "PEN 4",
                     "POLYPOLYGON (400,300) (350,300) (350,250) (400,250) / (390,290) (360,290) "
                     "(360,260) (390,260)"}},
        TInsertCase{"EmptyBlockDrawsNothing", Block("E", 0, 0, {}), Insert("E", 10, 10), {}},
        TInsertCase{"UndefinedBlockDrawsNothing", LineB, Insert("NONE", 10, 10), {}},
        // The INSERT of a block that no BLOCK defines is skipped; its neighbours are drawn.
        TInsertCase{
            "UndefinedNestedBlockSkipsOnlyItself",
            Block("A", 0, 0, Line(0, 0, 10, 0) + Insert("NONE", 0, 0) + Line(0, 10, 10, 10)),
            Insert("A", 100, 100), Stroke(7, 100, 300, 110, 300) + Stroke(7, 100, 290, 110, 290)}),
    [](const auto& param) { return param.param.name; });

struct TMirrorCase {
    const char* name;
    double start, end, xScale, yScale, rotation;
    int k0, k1;    // the 10-degree steps DrawArc is expected to walk
    double rx, ry; // its radii in pixels
};

void PrintTo(const TMirrorCase& c, std::ostream* os) {
    *os << c.name;
}

class InsertedArc : public testing::TestWithParam<TMirrorCase> {};

// An arc of radius 100 about the base point, inserted at (320, 200).
TEST_P(InsertedArc, IsMirroredByNegativeScales) {
    const TMirrorCase& c = GetParam();
    Lines calls = RecordedCalls(Block("R", 0, 0, Arc(0, 0, 100, c.start, c.end)),
                                Insert("R", 320, 200, c.xScale, c.yScale, c.rotation));
    EXPECT_EQ(calls, Lines{"PEN 7"} + ArcVertices(320, 200, c.rx, c.ry, c.k0, c.k1, c.rotation));
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, InsertedArc,
    testing::Values(TMirrorCase{"Plain", 0, 90, 1, 1, 0, 0, 9, 100, 100},
                    TMirrorCase{"MirroredInX", 0, 90, -1, 1, 0, 9, 18, 100, 100},
                    TMirrorCase{"MirroredInY", 0, 90, 1, -1, 0, 27, 36, 100, 100},
                    TMirrorCase{"MirroredInBoth", 0, 90, -1, -1, 0, 18, 27, 100, 100},
                    TMirrorCase{"AcrossZeroMirroredInX", 350, 10, -1, 1, 0, 17, 19, 100, 100},
                    TMirrorCase{"CircleMirroredInX", 0, 360, -1, 1, 0, 18, 54, 100, 100},
                    TMirrorCase{"CircleMirroredInBoth", 0, 360, -1, -1, 0, 18, 54, 100, 100},
                    TMirrorCase{"CircleMirroredInY", 0, 360, 1, -1, 0, 0, 36, 100, 100},
                    // The insertion's rotation turns the ellipse; radii take the scales' sizes.
                    TMirrorCase{"EllipseMirroredAndTurned", 0, 90, -2, 1, 30, 9, 18, 200, 100},
                    // Normalised to 315 ... 405 before rounding: 31.5 and 40.5 round up.
                    TMirrorCase{"NegativeStartIsNormalised", -45, 45, 1, 1, 0, 32, 41, 100, 100}),
    [](const auto& param) { return param.param.name; });

// A circle two insertions deep is a polyline of world points: one pen selection, then 37
// vertices. C's circle, centre (10, 0), radius 5, is inserted into N at (20, 0) with scales 2, 1
// and 90 degrees; N at (300, 200) with scale 4 and 180 degrees: its centre lands on (220, 120)
// and its offsets are (20 sin t, -40 cos t).
TEST(NestedArc, CircleIsThirtySixSegmentsOfWorldPoints) {
    Lines calls = RecordedCalls(Block("C", 0, 0, Circle(10, 0, 5)) +
                                    Block("N", 0, 0, Insert("C", 20, 0, 2, 1, 90)),
                                Insert("N", 300, 200, 4, 4, 180));
    Lines expected = {"PEN 7"};
    for (int k = 0; k <= 36; ++k) {
        double t = k * std::numbers::pi / 18;
        expected.push_back(std::string(k == 0 ? "MOVETO " : "LINETO ") +
                           std::to_string(int(std::round(220 + 20 * std::sin(t)))) + " " +
                           std::to_string(int(std::round(280 + 40 * std::cos(t)))));
    }
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(calls[1].substr(7), calls.back().substr(7)); // closes on its first vertex
}

struct TNestedArcCase {
    const char* name;
    double start, end;
    int topK0, topK1;       // through DrawArc, inserted from the drawing
    int nestedK0, nestedK1; // as a polyline, one insertion deeper; k0 > k1 draws nothing
};

void PrintTo(const TNestedArcCase& c, std::ostream* os) {
    *os << c.name;
}

class ArcEnds : public testing::TestWithParam<TNestedArcCase> {};

// The same arc inserted straight from the drawing and through an identity insertion inside
// another block: the nested path rounds the stored angles divided by 10 directly.
TEST_P(ArcEnds, SnapToTenDegreeStepsOnEachPath) {
    const TNestedArcCase& c = GetParam();
    TPairs blocks =
        Block("R", 0, 0, Arc(0, 0, 100, c.start, c.end)) + Block("DEEP", 0, 0, Insert("R", 0, 0));
    EXPECT_EQ(RecordedCalls(blocks, Insert("R", 320, 200)),
              Lines{"PEN 7"} + ArcVertices(320, 200, 100, 100, c.topK0, c.topK1));
    Lines nested = c.nestedK0 <= c.nestedK1
                       ? ArcVertices(320, 200, 100, 100, c.nestedK0, c.nestedK1)
                       : Lines{};
    EXPECT_EQ(RecordedCalls(blocks, Insert("DEEP", 320, 200)), Lines{"PEN 7"} + nested);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, ArcEnds,
    testing::Values(
        // round(44.6) = 45 and round(4.5) = 5 on the top path; round(4.46) = 4 nested.
        TNestedArcCase{"StartAt44Point6", 44.6, 90, 5, 9, 4, 9},
        TNestedArcCase{"HalfStepsRoundUp", 45, 135, 5, 14, 5, 14},
        TNestedArcCase{"EndBeforeStart", 350, 10, 35, 37, 35, 37},
        // Not normalised when nested: round(-4.5) = -5.
        TNestedArcCase{"NegativeStart", -45, 45, 32, 41, -5, 5},
        // 800 ... 370 stays backwards when nested: only the pen is selected.
        TNestedArcCase{"EndStillBeforeStart", 800, 10, 44, 73, 80, 37}),
    [](const auto& param) { return param.param.name; });

// SELF inserts itself 10 units to the right before its line: 20 levels are drawn, the deepest
// first, and the 21st insertion is left out. The run then goes on as if nothing had been nested:
// an arc inserted afterwards takes the path of a top-level insertion, a line its own place.
TEST(SelfInsertingBlock, EndsAfterTwentyLevels) {
    Lines calls = RecordedCalls(Block("SELF", 0, 0, Insert("SELF", 10, 0) + Line(0, 0, 5, 0)) +
                                    Block("R", 0, 0, Arc(0, 0, 100, 44.6, 90)) + LineB,
                                Insert("SELF", 0, 100) + Insert("R", 320, 200) +
                                    Insert("B", 600, 10, 10, 10));
    Lines expected;
    for (int level = 20; level >= 1; --level)
        expected = expected + Stroke(7, 10 * (level - 1), 300, 10 * (level - 1) + 5, 300);
    expected = expected + Lines{"PEN 7"} + ArcVertices(320, 200, 100, 100, 5, 9) +
               Stroke(7, 600, 390, 610, 390);
    EXPECT_EQ(calls, expected);
}

// Two blocks that insert each other end the same way: 20 frames, alternating.
TEST(SelfInsertingBlock, MutualInsertionAlsoEnds) {
    Lines calls = RecordedCalls(Block("P", 0, 0, Line(0, 0, 1, 0) + Insert("Q", 0, 10)) +
                                    Block("Q", 0, 0, Line(0, 0, 2, 0) + Insert("P", 0, 10)),
                                Insert("P", 100, 0));
    EXPECT_EQ(Count(calls, "PEN 7"), 20);
    EXPECT_EQ(calls[1], "MOVETO 100 400");
    EXPECT_EQ(calls.back(), "LINETO 102 210"); // the 20th level is Q's, 190 units up
}

// What an insertion reads of the stores holds only while it lasts: the next run reads its own
// records at the same indices.
TEST(ReplayedRecords, AreReadAgainByTheNextRun) {
    EXPECT_EQ(Only(RecordedCalls(Block("A", 0, 0, Line(0, 0, 10, 0)), Insert("A", 100, 100)),
                   {"PEN", "MOVETO", "LINETO"}),
              Stroke(7, 100, 300, 110, 300));
    EXPECT_EQ(
        Only(RecordedCalls(Block("A", 0, 0, Line(0, 0, 0, 10, {{62, "3"}})), Insert("A", 100, 100)),
             {"PEN", "MOVETO", "LINETO"}),
        Stroke(3, 100, 300, 100, 290));
}

// Nine scales of 1e38 overflow x to infinity and y, 0 until then, to NaN (infinity times the
// zero sine). The outer insertion only moves, yet it is still scaled and turned, which makes x
// NaN too: both ends land on pixel (0, 0), not on x = 32767 as adding the move alone would give.
TEST(ReplayedRecords, FramesThatOnlyMoveKeepWhatOverflowedInside) {
    TPairs blocks = Block("S0", 0, 0, Line(1, 0, 2, 0));
    for (int k = 1; k <= 9; ++k)
        blocks = blocks + Block("S" + std::to_string(k), 0, 0,
                                Insert("S" + std::to_string(k - 1), 0, 0, 1e38, 1e38));
    EXPECT_EQ(Only(RecordedCalls(blocks, Insert("S9", 100, 100)), {"PEN", "MOVETO", "LINETO"}),
              Stroke(7, 0, 0, 0, 0));
}

} // namespace
