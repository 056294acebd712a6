// Each kind of entity drawn through a whole run on the 640 x 400 window in the default view
// (world 0 ... 100 both ways, y downwards), read back from the metafile's records.
#include "platform/gdi/gdi_objects.h"
#include "tests/support/drawn_calls.h"
#include "tests/support/run_harness.h"

#include <gtest/gtest.h>

namespace {

using namespace run_test;
using Lines = std::vector<std::string>;

// The records that the entities of an ENTITIES section make.
Lines DrawnBy(const std::vector<TPair>& entities) {
    TRunHarness run;
    run.UseDxf(EntitiesOnly(entities));
    run.Run(true);
    EXPECT_TRUE(run.Messages().empty());
    return DrawingRecords(run.Trace());
}

Lines Vertices(const Lines& records) {
    return Only(records, {"MOVETO", "LINETO"});
}

// The records of one entity, as the file gives its groups.
TEST(EntityDrawing, RecordsOfOneEntity) {
    struct Case {
        const char* name;
        std::vector<TPair> entity;
        Lines records;
    };
    const Case cases[] = {
        {"a LINE from corner to corner",
         {{0, "LINE"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "100"}, {21, "100"}},
         {"SELECTOBJECT 0", "MOVETO 0 0", "LINETO 640 400"}},
        {"a 3DLINE",
         {{0, "3DLINE"}, {10, "50"}, {20, "25"}, {11, "100"}, {21, "0"}},
         {"SELECTOBJECT 0", "MOVETO 320 100", "LINETO 640 0"}},
        {"a POINT is a cross of three-pixel arms",
         {{0, "POINT"}, {10, "50"}, {20, "25"}, {30, "0"}},
         {"SELECTOBJECT 0", "MOVETO 317 100", "LINETO 323 100", "MOVETO 320 97", "LINETO 320 103"}},
        {"a LEADER without its arrowhead",
         {{0, "LEADER"}, {71, "0"}, {76, "2"}, {10, "0"}, {20, "0"}, {10, "50"}, {20, "25"}},
         {"SELECTOBJECT 0", "MOVETO 0 0", "LINETO 320 100"}},
        {"a MULTILEADER's line to its landing",
         {{0, "MULTILEADER"},
          {300, "CONTEXT_DATA{"},
          {140, "1"},
          {302, "LEADER{"},
          {10, "50"},
          {20, "25"},
          {304, "LEADER_LINE{"},
          {10, "50"},
          {20, "0"},
          {305, "}"},
          {303, "}"},
          {301, "}"}},
         // the arrowhead 1 long, a third wide, its tip at the first vertex
         {"SELECTOBJECT 0", "MOVETO 320 0", "LINETO 320 100", "SELECTOBJECT 0",
          "CREATEBRUSHINDIRECT 1 style=0 colour=255,255,255 hatch=0", "SELECTOBJECT 1",
          "POLYGON (320,0) (319,4) (321,4) (321,4)",
          "CREATEBRUSHINDIRECT 2 style=0 colour=255,255,255 hatch=0", "SELECTOBJECT 2",
          "DELETEOBJECT 1"}},
        {"an MLINE of one element",
         {{0, "MLINE"},
          {11, "0"},
          {21, "0"},
          {12, "1"},
          {22, "0"},
          {13, "0"},
          {23, "1"},
          {74, "2"},
          {41, "0"},
          {41, "0"},
          {11, "50"},
          {21, "0"},
          {12, "1"},
          {22, "0"},
          {13, "0"},
          {23, "1"},
          {74, "2"},
          {41, "0"},
          {41, "0"}},
         {"SELECTOBJECT 0", "MOVETO 0 0", "LINETO 320 0"}},
        {"a MESH's edge",
         {{0, "MESH"},
          {100, "AcDbSubDMesh"},
          {92, "2"},
          {10, "0"},
          {20, "0"},
          {10, "50"},
          {20, "25"},
          {93, "0"},
          {94, "1"},
          {90, "0"},
          {90, "1"}},
         {"SELECTOBJECT 0", "MOVETO 0 0", "LINETO 320 100"}},
        {"a HELIX's spline",
         {{0, "HELIX"},
          {100, "AcDbSpline"},
          {71, "1"},
          {40, "0"},
          {40, "0"},
          {40, "1"},
          {40, "1"},
          {10, "0"},
          {20, "0"},
          {10, "50"},
          {20, "25"},
          {100, "AcDbHelix"},
          {10, "100"},
          {20, "100"}},
         {"SELECTOBJECT 0", "MOVETO 0 0", "LINETO 320 100"}},
        // Groups after the last coordinate fall to state 40; a value that is no number counts
        // as -1.
        {"groups after the last coordinate are ignored",
         {{0, "LINE"}, {10, "0"}, {20, "x"}, {11, "100"}, {21, "100"}, {62, "1"}, {8, "A"}},
         {"SELECTOBJECT 0", "MOVETO 0 -4", "LINETO 640 400"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DrawnBy(c.entity), c.records);
    }
}

TEST(EntityDrawing, CircleIsAClosedPolylineOf36Segments) {
    Lines records = DrawnBy({{0, "CIRCLE"}, {10, "50"}, {20, "50"}, {30, "0"}, {40, "10"}});
    ASSERT_EQ(records.size(), 38u);
    EXPECT_EQ(records[0], "SELECTOBJECT 0");
    EXPECT_EQ(records[1], "MOVETO 384 200");
    EXPECT_EQ(records[1 + 9], "LINETO 320 160");
    EXPECT_EQ(records[1 + 18], "LINETO 256 200");
    EXPECT_EQ(records[1 + 27], "LINETO 320 240");
    EXPECT_EQ(records[1 + 36], "LINETO 384 200");
    EXPECT_EQ(Only(records, {"LINETO"}).size(), 36u);
}

// The ends snap to multiples of 10 degrees; the centre (50, 50) and radius 10 give the ellipse
// of radii 64 and 40 about (320, 200).
TEST(EntityDrawing, ArcsSnapTheirEndsToTenDegrees) {
    struct Case {
        const char* start;
        const char* end;
        std::size_t vertices;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {"0", "90", 10, "MOVETO 384 200", "LINETO 320 160"},
        {"45", "135", 10, "MOVETO 361 169", "LINETO 271 174"}, // 50 ... 140 degrees
        {"350", "10", 3, "MOVETO 383 207", "LINETO 383 193"},  // 350, 360, 370
        {"-45", "45", 11, "MOVETO 361 231", "LINETO 361 169"}, // -50 ... 50
        {"30", "30", 1, "MOVETO 375 180", "MOVETO 375 180"},   // a move and no line
        {"0", "4", 1, "MOVETO 384 200", "MOVETO 384 200"},
        {"800", "10", 0, "", ""}, // nothing, but the pen is selected
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " to " + c.end);
        Lines records =
            DrawnBy({{0, "ARC"}, {10, "50"}, {20, "50"}, {40, "10"}, {50, c.start}, {51, c.end}});
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records[0], "SELECTOBJECT 0");
        Lines vertices = Vertices(records);
        ASSERT_EQ(vertices.size(), c.vertices);
        if (c.vertices == 0) continue;
        EXPECT_EQ(vertices.front(), c.first);
        EXPECT_EQ(vertices.back(), c.last);
    }
}

// Corners in DXF order 1, 2, 3, 4 are filled in the order 1, 2, 4, 3; the brush is made, selected,
// given back and deleted for each solid, on the metafile as on the window.
TEST(EntityDrawing, SolidWalksItsCornersAndOwnsItsBrushForOneCall) {
    const std::vector<TPair> square = {{0, "SOLID"}, {62, "3"},  {10, "0"}, {20, "0"},
                                       {11, "10"},   {21, "0"},  {12, "0"}, {22, "10"},
                                       {13, "10"},   {23, "10"}, {30, "0"}};
    std::vector<TPair> twice = square;
    twice.insert(twice.end(), square.begin(), square.end());
    TRunHarness run;
    run.UseDxf(EntitiesOnly(twice));
    const int brushes = platform::gdi::LiveObjectCount(platform::gdi::ObjectKind::Brush);
    run.Run(true);
    EXPECT_EQ(DrawingRecords(run.Trace()),
              (Lines{"CREATEPENINDIRECT 1 style=0 width=1 colour=0,255,0", "SELECTOBJECT 1",
                     "CREATEBRUSHINDIRECT 2 style=0 colour=0,255,0 hatch=0", "SELECTOBJECT 2",
                     "POLYGON (0,0) (64,0) (64,40) (0,40)",
                     // the metafile's own first brush, selected back
                     "CREATEBRUSHINDIRECT 3 style=0 colour=255,255,255 hatch=0", "SELECTOBJECT 3",
                     "DELETEOBJECT 2", "SELECTOBJECT 1",
                     "CREATEBRUSHINDIRECT 2 style=0 colour=0,255,0 hatch=0", "SELECTOBJECT 2",
                     "POLYGON (0,0) (64,0) (64,40) (0,40)", "SELECTOBJECT 3", "DELETEOBJECT 2"}));
    EXPECT_EQ(platform::gdi::LiveObjectCount(platform::gdi::ObjectKind::Brush), brushes);
    EXPECT_EQ(run.Pixels().At(32, 20), platform::PixelFromColour(RGB(0, 255, 0)));
    EXPECT_EQ(DifferingPixels(run.Pixels(), run.PlayedMetafile()), 0);
}

TEST(EntityDrawing, SolidFillAndOutlineShareTheSlotOfTheColour) {
    // A triangle repeats its third corner; 7.5 rounds to slot 8.
    Lines records = DrawnBy({{0, "SOLID"},
                             {62, "7.5"},
                             {10, "0"},
                             {20, "0"},
                             {11, "10"},
                             {21, "0"},
                             {12, "0"},
                             {22, "10"},
                             {13, "0"},
                             {23, "10"}});
    EXPECT_EQ(records.at(0), "CREATEPENINDIRECT 1 style=0 width=1 colour=128,128,128");
    EXPECT_EQ(records.at(2), "CREATEBRUSHINDIRECT 2 style=0 colour=128,128,128 hatch=0");
    EXPECT_EQ(records.at(4), "POLYGON (0,0) (64,0) (0,40) (0,40)");
}

TEST(EntityDrawing, ThreeDFaceGivesTheEdgesOfTheCornersItHas) {
    struct Case {
        const char* name;
        std::vector<TPair> face;
        Lines segments;
    };
    const std::vector<TPair> three = {{0, "3DFACE"}, {10, "0"},  {20, "0"}, {11, "50"},
                                      {21, "0"},     {12, "50"}, {22, "50"}};
    std::vector<TPair> four = three;
    four.insert(four.end(), {{13, "0"}, {23, "50"}});
    std::vector<TPair> noSecond = {{0, "3DFACE"}, {10, "0"}, {20, "0"}, {12, "50"},
                                   {22, "50"},    {13, "0"}, {23, "50"}};
    const Case cases[] = {
        {"three corners", three, {"0,0 320,0", "320,0 320,200", "320,200 0,0"}},
        {"four corners", four, {"0,0 320,0", "320,0 320,200", "320,200 0,200", "0,200 0,0"}},
        {"no second corner", noSecond, {"320,200 0,200", "0,200 0,0"}},
    };
    for (const Case& c : cases) {
        std::vector<TPair> entities = c.face;
        entities.push_back({0, "POINT"}); // the next entity's group 0 completes the face
        entities.insert(entities.end(), {{10, "50"}, {20, "25"}});
        Lines segments = Segments(DrawnBy(entities));
        Lines expected = c.segments;
        expected.insert(expected.end(), {"317,100 323,100", "320,97 320,103"});
        EXPECT_EQ(segments, expected) << c.name;
    }
}

// Finished by the ENDSEC, which then ends the section: the LINE after it lies between sections.
TEST(EntityDrawing, ThreeDFaceBeforeEndsecIsFinishedByIt) {
    TRunHarness run;
    run.UseDxf(Dxf({{0, "SECTION"},
                    {2, "ENTITIES"},
                    {0, "3DFACE"},
                    {10, "0"},
                    {20, "0"},
                    {11, "50"},
                    {21, "0"},
                    {12, "50"},
                    {22, "50"},
                    {0, "ENDSEC"},
                    {0, "LINE"},
                    {10, "0"},
                    {20, "0"},
                    {11, "9"},
                    {21, "9"},
                    {0, "EOF"}}));
    run.Run(true);
    EXPECT_EQ(Segments(run.Trace()), (Lines{"0,0 320,0", "320,0 320,200", "320,200 0,0"}));
}

// An entity that lacks a coordinate goes on collecting the groups that follow it, whatever
// entity they belong to, until its last value is set; the entities read meanwhile are lost.
TEST(EntityDrawing, ALineWithoutGroup21TakesInTheFollowingEntities) {
    TRunHarness run;
    run.UseDxf(EntitiesOnly({{0, "LINE"},
                             {8, "A"},
                             {62, "1"},
                             {10, "1"},
                             {20, "1"},
                             {11, "2"},
                             {0, "CIRCLE"},
                             {62, "2"},
                             {10, "50"},
                             {20, "50"},
                             {40, "10"},
                             {0, "LINE"},
                             {8, "B"},
                             {62, "3"},
                             {10, "10"},
                             {20, "10"},
                             {11, "90"},
                             {21, "50"}}));
    run.Run(true);
    EXPECT_EQ(Segments(run.Trace()), Lines{"64,40 576,200"});
    EXPECT_EQ(SelectedPens(run.Trace()), (std::vector<int>{7, 3}));
}

// Unknown entities are skipped with all their groups; their group 70 alone is taken (it sets the
// polyline flags, tested with the driven states).
TEST(EntityDrawing, UnknownEntitiesAreSkipped) {
    EXPECT_EQ(Segments(DrawnBy({{0, "ATTRIB"},
                                {70, "1"},
                                {10, "0"},
                                {20, "0"},
                                {11, "100"},
                                {21, "100"},
                                {40, "5"},
                                {0, "DIMENSION"},
                                {10, "5"},
                                {20, "5"},
                                {0, "LINE"},
                                {10, "50"},
                                {20, "25"},
                                {11, "100"},
                                {21, "0"}})),
              Lines{"320,100 640,0"});
}

} // namespace
