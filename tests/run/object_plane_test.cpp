// Planar entities through their extrusion (the object coordinate system), 3DFACE edges that the
// file hides, paper space (and the drawings that show it), TRACE, INSERT arrays, and the anonymous
// blocks of dimensions and tables. Every drawing is shown one unit a pixel, y upwards: (x, y) lands
// on pixel (x, 400 - y).
#include "dxf/insert_budget.h"
#include "tests/support/drawn_calls.h"
#include "tests/support/dxf_builder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

using namespace run_test;
using Lines = std::vector<std::string>;

Lines Drawn(const TPairs& blocks, const TPairs& entities) {
    return Only(RecordedCalls(blocks, entities), {"PEN", "MOVETO", "LINETO", "POLYGON"});
}

// The pixel vertices of a circle's arc about pixel (cx, cy) at the 10-degree steps k0 ... k1.
Lines ArcVertices(double cx, double cy, double r, int k0, int k1) {
    Lines vertices;
    for (int k = k0; k <= k1; ++k) {
        double t = k * std::numbers::pi / 18;
        vertices.push_back(std::string(k == k0 ? "MOVETO " : "LINETO ") +
                           std::to_string(int(std::round(cx + r * std::cos(t)))) + " " +
                           std::to_string(int(std::round(cy - r * std::sin(t)))));
    }
    return vertices;
}

const TPairs MinusZ = {{210, "0"}, {220, "0"}, {230, "-1"}};
const TPairs Tilted = {{210, "0"}, {220, "-1"}, {230, "1"}};

struct TCase {
    const char* name;
    TPairs blocks;
    TPairs entities;
    Lines calls;
};

void PrintTo(const TCase& c, std::ostream* os) {
    *os << c.name;
}

class Extruded : public testing::TestWithParam<TCase> {};

TEST_P(Extruded, LandsWhereTheFilePutsIt) {
    const TCase& c = GetParam();
    EXPECT_EQ(Drawn(c.blocks, c.entities), c.calls);
}

// Extrusion (0, 0, -1): the object x axis is the world's -x, y stays. An arc about (-100, 200)
// from 0 to 90 degrees is the world arc about (100, 200) from 90 to 180 degrees.
INSTANTIATE_TEST_SUITE_P(
    Entities, Extruded,
    testing::Values(
        TCase{"ArcWithItsExtrusionAfterTheAngles",
              {},
              Arc(-100, 200, 50, 0, 90) + MinusZ,
              Lines{"PEN 7"} + ArcVertices(100, 200, 50, 9, 18)},
        // As newer files write it: the extrusion between the radius and the angles.
        TCase{"ArcWithItsExtrusionBeforeTheAngles",
              {},
              TPairs{{0, "ARC"}, {10, "-100"}, {20, "200"}, {30, "0"}, {40, "50"}} + MinusZ +
                  TPairs{{100, "AcDbArc"}, {50, "0"}, {51, "90"}},
              Lines{"PEN 7"} + ArcVertices(100, 200, 50, 9, 18)},
        // 350 ... 10 degrees become 170 ... 190.
        TCase{"ArcOverZeroDegrees",
              {},
              Arc(-100, 200, 50, 350, 10) + MinusZ,
              Lines{"PEN 7"} + ArcVertices(100, 200, 50, 17, 19)},
        // A group 62 after the last coordinate is still ignored, the extrusion is not.
        TCase{"ColourAfterTheCoordinatesIsIgnored",
              {},
              Arc(-100, 200, 50, 0, 90) + TPairs{{62, "1"}} + MinusZ,
              Lines{"PEN 7"} + ArcVertices(100, 200, 50, 9, 18)},
        // An extrusion of no length is no plane: the arc is read as the world's.
        TCase{"ZeroExtrusionIsTheWorlds", {},
              Arc(100, 200, 50, 0, 90) + TPairs{{210, "0"}, {220, "0"}, {230, "0"}},
              Lines{"PEN 7"} + ArcVertices(100, 200, 50, 0, 9)},
        TCase{"CircleIsWholeAboutItsMirroredCentre",
              {},
              Circle(-100, 200, 50) + MinusZ,
              Lines{"PEN 7"} + ArcVertices(100, 200, 50, 0, 36)},
        // Without an extrusion the arc is drawn before the next entity, as ever.
        TCase{"ArcWithoutExtrusionThenALine",
              {},
              Arc(100, 200, 50, 0, 90) + Line(0, 0, 10, 0),
              Lines{"PEN 7"} + ArcVertices(100, 200, 50, 0, 9) + Stroke(7, 0, 400, 10, 400)},
        TCase{"SolidCorners",
              {},
              Solid({-10, 0, -20, 0, -10, 10, -20, 10}, {{62, "2"}}) + MinusZ,
              {"PEN 2", "POLYGON (10,400) (20,400) (20,390) (10,390)"}},
        TCase{"TraceIsASolid",
              {},
              [] {
                  TPairs trace = Solid({0, 0, 10, 0, 0, 10, 10, 10}, {{62, "2"}});
                  trace[0].second = "TRACE";
                  return trace;
              }(),
              {"PEN 2", "POLYGON (0,400) (10,400) (10,390) (0,390)"}},
        // The block's line (0, 0)-(10, 0) runs along the object x axis: to the world's left.
        TCase{"InsertedBlockIsMirrored", Block("B", 0, 0, Line(0, 0, 10, 0)),
              Insert("B", -100, 100) + MinusZ, Stroke(7, 100, 300, 90, 300)},
        // Turned by 90 degrees in the mirrored plane: object y stays world y.
        TCase{"TurnedInsertInAMirroredPlane", Block("B", 0, 0, Line(0, 0, 10, 0)),
              Insert("B", -100, 100, 1, 1, 90) + MinusZ, Stroke(7, 100, 300, 100, 290)},
        // An arc of a mirrored block takes the mirroring of negative scales.
        TCase{"ArcOfAMirroredBlock", Block("A", 0, 0, Arc(0, 0, 50, 0, 90)),
              Insert("A", -100, 200) + MinusZ, Lines{"PEN 7"} + ArcVertices(100, 200, 50, 9, 18)},
        TCase{"PolylineInItsPlane",
              {},
              Polyline(0, {{-10, 0}, {-20, 0}, {-20, 10}}, MinusZ),
              Stroke(7, 10, 400, 20, 400) + Stroke(7, 20, 400, 20, 390)},
        // Extrusion (0, -1, 1): object x is world x, object y is seen shortened to 0.7071 of
        // its length, and the elevation moves a point along the extrusion, down the world's y.
        // The block's lines along its x and y axes from (100, 70.71):
        TCase{"InsertInATiltedPlane", Block("B", 0, 0, Line(0, 0, 10, 0) + Line(0, 0, 0, 10)),
              Insert("B", 100, 100) + Tilted,
              Stroke(7, 100, 329, 110, 329) + Stroke(7, 100, 329, 100, 322)},
        // At elevation 20, y 100 is seen at 70.71 - 14.14.
        TCase{"LwPolylineAtItsElevationInATiltedPlane",
              {},
              TPairs{{0, "LWPOLYLINE"}, {38, "20"}, {10, "10"}, {20, "100"}, {10, "20"}, {20, "100"}} +
                  Tilted,
              Stroke(7, 10, 343, 20, 343)},
        // A 3D polyline's vertices are world points whatever its extrusion.
        TCase{"ThreeDPolylineIgnoresTheExtrusion",
              {},
              Polyline(8, {{10, 0}, {20, 0}}, MinusZ),
              Stroke(7, 10, 400, 20, 400)}),
    [](const auto& param) { return param.param.name; });

// A complete arc waits for its extrusion; the end of the reading draws it, as the arc would have
// been drawn on its last coordinate.
TEST(Extrusion, ArcCompleteAtTheEndOfTheFileIsDrawn) {
    TRunHarness run;
    run.UseDxf(Dxf(Section("HEADER", PixelExtents()) + TPairs{{0, "SECTION"}, {2, "ENTITIES"}} +
                   Arc(100, 200, 50, 0, 90) + TPairs{{100, "AcDbArc"}, {210, "0"}}));
    run.Run(true);
    EXPECT_EQ(Only(Calls(run.Trace()), {"PEN", "MOVETO", "LINETO"}),
              Lines{"PEN 7"} + ArcVertices(100, 200, 50, 0, 9));
}

class Kinds : public testing::TestWithParam<TCase> {};

TEST_P(Kinds, DrawWhatTheFileShows) {
    const TCase& c = GetParam();
    EXPECT_EQ(Drawn(c.blocks, c.entities), c.calls);
}

TPairs Face(int hidden, bool four = true) {
    TPairs f = {{0, "3DFACE"}, {10, "0"},   {20, "0"},  {11, "100"},
                {21, "0"},     {12, "100"}, {22, "100"}};
    if (four) f = f + TPairs{{13, "0"}, {23, "100"}};
    return f + TPairs{{70, std::to_string(hidden)}};
}

const TPairs LineB = Block("B", 0, 0, Line(0, 0, 1, 0));

INSTANTIATE_TEST_SUITE_P(
    Entities, Kinds,
    testing::Values(
        // Bits 1 and 4 hide the first and third edges: 2-3 and 4-1 are left.
        TCase{"FaceHidesEdgesOneAndThree",
              {},
              Face(5),
              Stroke(7, 100, 400, 100, 300) + Stroke(7, 0, 300, 0, 400)},
        TCase{"FaceHidesEdgesTwoAndFour",
              {},
              Face(10),
              Stroke(7, 0, 400, 100, 400) + Stroke(7, 100, 300, 0, 300)},
        // A face of three corners: bit 4 hides its edge back to corner 1.
        TCase{"TriangleHidesItsThirdEdge",
              {},
              Face(4, false),
              Stroke(7, 0, 400, 100, 400) + Stroke(7, 100, 400, 100, 300)},
        TCase{"PaperSpaceIsLeftOut",
              {},
              Line(0, 0, 10, 0, {{67, "1"}}) + Line(0, 10, 10, 10, {{67, "0"}}) +
                  Polyline(1, {{0, 20}, {10, 20}}, {{67, "1"}}) +
                  Insert("B", 0, 30, 1, 1, 0, {{67, "1"}}) + Circle(50, 50, 5, {{67, "1"}}),
              Stroke(7, 0, 390, 10, 390)},
        TCase{"PaperSpaceBlockDefinitionsAreNotDrawn",
              {},
              Insert("B", 0, 30, 1, 1, 0, {{67, "1"}}),
              {}},
        // Columns along the insert's x axis, rows along its y axis, turned with the insert.
        TCase{"ArrayOfTwoByTwo", LineB,
              Insert("B", 100, 100) + TPairs{{70, "2"}, {71, "2"}, {44, "10"}, {45, "20"}},
              Stroke(7, 100, 300, 101, 300) + Stroke(7, 110, 300, 111, 300) +
                  Stroke(7, 100, 280, 101, 280) + Stroke(7, 110, 280, 111, 280)},
        TCase{"TurnedArray", LineB,
              Insert("B", 100, 100, 1, 1, 90) +
                  TPairs{{70, "2"}, {71, "2"}, {44, "10"}, {45, "20"}},
              Stroke(7, 100, 300, 100, 299) + Stroke(7, 100, 290, 100, 289) +
                  Stroke(7, 80, 300, 80, 299) + Stroke(7, 80, 290, 80, 289)},
        // A block keeps the array of its INSERT; no counts or bad counts are one copy.
        TCase{"ArrayInsideABlock",
              Block("A", 0, 0, Insert("B", 0, 0) + TPairs{{70, "3"}, {44, "5"}}) + LineB,
              Insert("A", 100, 100),
              Stroke(7, 100, 300, 101, 300) + Stroke(7, 105, 300, 106, 300) +
                  Stroke(7, 110, 300, 111, 300)},
        TCase{"NoCopiesIsOneCopy", LineB,
              Insert("B", 100, 100) + TPairs{{70, "0"}, {71, "-3"}, {44, "10"}},
              Stroke(7, 100, 300, 101, 300)},
        // A dimension's block holds world coordinates: it goes in at the origin.
        TCase{"DimensionDrawsItsBlock", Block("*D1", 0, 0, Line(10, 10, 20, 10)),
              TPairs{{0, "DIMENSION"}, {8, "0"}, {2, "*D1"}, {10, "50"}, {20, "50"}, {3, "X"}} +
                  TPairs{{0, "ARC_DIMENSION"}, {2, "*D1"}, {10, "70"}, {20, "70"}},
              Stroke(7, 10, 390, 20, 390) + Stroke(7, 10, 390, 20, 390)},
        TCase{"DimensionWithoutItsBlockDrawsNothing",
              {},
              TPairs{{0, "DIMENSION"}, {2, "*D9"}, {10, "50"}, {20, "50"}} +
                  TPairs{{0, "LARGE_RADIAL_DIMENSION"}, {10, "50"}, {20, "50"}},
              {}},
        // A table's block is relative to the table's insertion point; later 2, 10, 20 groups of
        // its cells are not its own.
        TCase{"TableDrawsItsBlockAtItsPoint", Block("*T1", 0, 0, Line(0, 0, 10, 0)),
              TPairs{{0, "ACAD_TABLE"},
                     {100, "AcDbBlockReference"},
                     {2, "*T1"},
                     {10, "100"},
                     {20, "100"},
                     {100, "AcDbTable"},
                     {11, "1"},
                     {21, "0"},
                     {2, "X"},
                     {10, "5"},
                     {20, "5"}},
              Stroke(7, 100, 300, 110, 300)}),
    [](const auto& param) { return param.param.name; });

// A drawing saved with a paper-space layout in front ($TILEMODE 0) whose model space is empty
// shows its paper space, fitted: the line from (0, 0) to (100, 50) fills the 640 x 400 window.
// With anything in model space, or with model space in front, paper space stays out.
struct TSpaceCase {
    const char* name;
    TPairs header;
    TPairs entities;
    Lines calls;
};

void PrintTo(const TSpaceCase& c, std::ostream* os) {
    *os << c.name;
}

class Spaces : public testing::TestWithParam<TSpaceCase> {};

TEST_P(Spaces, ShowTheSpaceInFront) {
    const TSpaceCase& c = GetParam();
    TRunHarness run;
    run.UseDxf(Drawing(Section("HEADER", PixelExtents() + c.header) +
                       Section("BLOCKS", Block("D", 0, 0, Line(0, 0, 100, 50))) +
                       Section("ENTITIES", c.entities)));
    run.Run(true);
    EXPECT_TRUE(run.Messages().empty());
    EXPECT_EQ(Only(Calls(run.Trace()), {"PEN", "MOVETO", "LINETO"}), c.calls);
}

const TPairs PaperInFront = {{9, "$TILEMODE"}, {70, "0"}};
const Lines FittedPaperLine = {"PEN 7", "MOVETO 10 355", "LINETO 630 45"};

INSTANTIATE_TEST_SUITE_P(
    PaperSpace, Spaces,
    testing::Values(TSpaceCase{"EmptyModelSpaceShowsPaperSpace", PaperInFront,
                               Line(0, 0, 100, 50, {{67, "1"}}), FittedPaperLine},
                    TSpaceCase{"BlocksInsertedInPaperSpaceKeepTheirEntities", PaperInFront,
                               Insert("D", 0, 0, 1, 1, 0, {{67, "1"}}), FittedPaperLine},
                    TSpaceCase{"ModelSpaceEntitiesKeepPaperSpaceOut", PaperInFront,
                               Line(0, 0, 100, 50, {{67, "1"}}) + Line(0, 0, 10, 0),
                               Stroke(7, 0, 400, 10, 400)},
                    TSpaceCase{"ModelSpaceInFrontShowsNothingOfPaperSpace",
                               {{9, "$TILEMODE"}, {70, "1"}},
                               Line(0, 0, 100, 50, {{67, "1"}}),
                               {}}));

// An array of a million by a million copies ends: every copy costs the run's record budget (here
// a hundred thousand records), and the run says that the drawing was cut short.
TEST(InsertArray, HugeArrayIsBoundedByTheRecordBudget) {
    SetInsertBudgetForTests(100'000);
    TRunHarness run;
    run.UseDxf(
        Drawing(Section("HEADER", PixelExtents()) + Section("BLOCKS", Block("E", 0, 0, {})) +
                Section("ENTITIES", Insert("E", 0, 0) + TPairs{{70, "1000000"}, {71, "1000000"}} +
                                        Line(0, 0, 10, 0))));
    run.Run(true);
    SetInsertBudgetForTests(-1);
    EXPECT_EQ(run.Messages(), Lines{"Drawing cut short"});
    EXPECT_EQ(Only(Calls(run.Trace()), {"PEN", "MOVETO", "LINETO", "POLYGON"}),
              Stroke(7, 0, 400, 10, 400));
}

// Outside a definition before ENTITIES (a BLOCK without a name) entities are recorded and shown:
// every kind is drawn as the ENTITIES section draws it.
TEST(UnnamedBlock, ShowsEveryKindAsTheEntitiesSectionDoes) {
    const TPairs kinds =
        Point(10, 10) + Arc(100, 100, 30, 0, 90) + Solid({0, 0, 10, 0, 0, 10, 10, 10}) +
        Insert("B", 200, 200) + Text({{10, "50"}, {20, "50"}, {40, "10"}, {1, "AB"}}) +
        Polyline(0, {{0, 300}, {50, 350}, {100, 300}}) +
        TPairs{{0, "LWPOLYLINE"}, {10, "300"}, {20, "10"}, {10, "350"}, {20, "60"}} +
        TPairs{{0, "XLINE"}, {10, "0"}, {20, "200"}, {11, "1"}, {21, "1"}} +
        TPairs{{0, "ELLIPSE"}, {10, "150"}, {20, "150"}, {11, "20"}, {21, "0"}, {40, "0.5"}};
    const TPairs block = Block("B", 0, 0, Line(0, 0, 10, 0) + Circle(0, 0, 5));
    const Lines shown = Drawn(
        block + TPairs{{0, "BLOCK"}, {10, "0"}, {20, "0"}} + kinds + TPairs{{0, "ENDBLK"}}, {});
    EXPECT_EQ(shown, Drawn(block, kinds));
    EXPECT_GT(shown.size(), 20u);
}

} // namespace
