// LEADER, MULTILEADER, MLINE, MESH and HELIX as drawn, and TEXT and MTEXT in a plane of their own.
// Every drawing is shown one unit a pixel, y upwards: (x, y) lands on pixel (x, 400 - y).
#include "tests/support/drawn_calls.h"
#include "tests/support/dxf_builder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using namespace run_test;
using Lines = std::vector<std::string>;

struct TDrawn {
    Lines Calls;    // pens, moves, lines and polygons
    Lines Segments; // "x1,y1 x2,y2"
};

// A: along the top row of its cell. B: from the top left to the baseline's right end.
TDrawn Drawn(const TPairs& entities, const TPairs& header = {}, const TPairs& blocks = {}) {
    TRunHarness run;
    run.UseFont(FontFile({{'A', {{1, 10}}}, {'B', {{1, 100}}}}));
    run.UseDxf(Drawing(Section("HEADER", PixelExtents() + header) + Section("BLOCKS", blocks) +
                       Section("ENTITIES", entities)));
    run.Run(true);
    EXPECT_TRUE(run.Messages().empty());
    return {Only(Calls(run.Trace()), {"PEN", "MOVETO", "LINETO", "POLYGON"}),
            Segments(run.Trace())};
}

TPairs Vertices(int code, const std::vector<std::pair<double, double>>& points) {
    TPairs p;
    for (const auto& [x, y] : points)
        p = p + TPairs{{code, Num(x)}, {code + 10, Num(y)}, {code + 20, "0"}};
    return p;
}

// A LEADER as files write it: its groups, then its vertices.
TPairs Leader(const TPairs& groups, const std::vector<std::pair<double, double>>& points) {
    return TPairs{{0, "LEADER"}, {8, "0"}, {100, "AcDbLeader"}, {3, "Standard"}} + groups +
           TPairs{{76, std::to_string(points.size())}} + Vertices(10, points);
}

// An arrowhead 6 long and 2 wide: $DIMASZ 12 at $DIMSCALE 0.5.
const TPairs ArrowOfSix = {{9, "$DIMASZ"}, {40, "12"}, {9, "$DIMSCALE"}, {40, "0.5"}};

// The tip at (100, 100), the line coming from the east: its base at x 106, y 99 to 101.
const char* const ArrowAtHundred = "POLYGON (100,300) (106,299) (106,301) (106,301)";

TEST(LeaderEntity, PathAndArrowhead) {
    struct Case {
        const char* name;
        TPairs entity, header, blocks;
        Lines calls;
    };
    const std::vector<std::pair<double, double>> bend = {{100, 100}, {200, 100}, {200, 150}};
    const Lines path = {"MOVETO 100 300", "LINETO 200 300", "LINETO 200 250"};
    const Case cases[] = {
        {"the arrowhead is on when 71 is left out",
         Leader({}, bend),
         ArrowOfSix,
         {},
         path + Lines{ArrowAtHundred}},
        {"71 = 0 draws no arrowhead", Leader({{71, "0"}}, bend), ArrowOfSix, {}, path},
        // 0.18 long: the tip and its base round to the same pixels.
        {"the header's defaults",
         Leader({}, bend),
         {},
         {},
         path + Lines{"POLYGON (100,300) (100,300) (100,300) (100,300)"}},
        // DIMASZ 3 at DIMSCALE 4 from the leader's own style overrides: 12 long, 4 wide.
        {"the DSTYLE overrides win over the header",
         Leader({}, bend) + TPairs{{1001, "ACAD"},
                                   {1000, "DSTYLE"},
                                   {1002, "{"},
                                   {1070, "41"},
                                   {1040, "3"},
                                   {1070, "77"},
                                   {1070, "2"},
                                   {1070, "40"},
                                   {1040, "4"},
                                   {1002, "}"}},
         ArrowOfSix,
         {},
         path + Lines{"POLYGON (100,300) (112,298) (112,302) (112,302)"}},
        {"two vertices are one line",
         Leader({{71, "0"}}, {{100, 100}, {200, 100}}),
         {},
         {},
         {"MOVETO 100 300", "LINETO 200 300"}},
        {"one vertex draws nothing", Leader({}, {{100, 100}}), ArrowOfSix, {}, {}},
        // Kept in the block as lines and a solid of three corners, moved by the insertion.
        {"in a block",
         TPairs{{0, "INSERT"}, {2, "L"}, {10, "100"}, {20, "100"}, {30, "0"}},
         ArrowOfSix,
         Block("L", 0, 0, Leader({}, {{0, 0}, {100, 0}, {100, 50}})),
         {"MOVETO 100 300", "LINETO 200 300", "MOVETO 200 300", "LINETO 200 250", ArrowAtHundred}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lines calls = Drawn(c.entity, c.header, c.blocks).Calls;
        calls.erase(std::remove(calls.begin(), calls.end(), "PEN 7"), calls.end());
        EXPECT_EQ(calls, c.calls);
    }
}

// A curved leader (72 = 1) runs through its vertices, off the straight segments between them.
TEST(LeaderEntity, CurvedPathPassesThroughItsVertices) {
    const TDrawn d = Drawn(Leader({{71, "0"}, {72, "1"}}, {{100, 100}, {200, 200}, {300, 100}}));
    Lines moves = Only(d.Calls, {"MOVETO", "LINETO"});
    ASSERT_GT(moves.size(), 8u);
    EXPECT_EQ(moves.front(), "MOVETO 100 300");
    EXPECT_EQ(moves.back(), "LINETO 300 300");
    EXPECT_NE(std::find(moves.begin(), moves.end(), "LINETO 200 200"), moves.end());
    // Halfway to the top the curve lies outside the straight segment's x = y.
    EXPECT_EQ(std::find(moves.begin(), moves.end(), "LINETO 150 250"), moves.end());
}

// A MULTILEADER of one leader with one line and an MTEXT content, as CAD programs write it.
TPairs MultiLeader(std::string_view keyword, const std::vector<std::pair<double, double>>& line) {
    return TPairs{{0, std::string(keyword)},
                  {8, "0"},
                  {100, "AcDbMLeader"},
                  {270, "2"},
                  {300, "CONTEXT_DATA{"},
                  {40, "1.0"},
                  {10, "230"},
                  {20, "100"},
                  {30, "0"},
                  {41, "10"},
                  {140, "6"},
                  {145, "2"},
                  {290, "1"},
                  {304, "A"},
                  {11, "0"},
                  {21, "0"},
                  {31, "1"},
                  {12, "230"},
                  {22, "110"},
                  {32, "0"},
                  {13, "1"},
                  {23, "0"},
                  {33, "0"},
                  {43, "0"},
                  {171, "1"},
                  {302, "LEADER{"},
                  {290, "1"},
                  {291, "1"},
                  {10, "200"},
                  {20, "100"},
                  {30, "0"},
                  {11, "1"},
                  {21, "0"},
                  {31, "0"},
                  {90, "0"},
                  {40, "20"},
                  {304, "LEADER_LINE{"}} +
           Vertices(10, line) +
           TPairs{{91, "0"},    {305, "}"}, {271, "0"},  {303, "}"},  {301, "}"},
                  {340, "12E"}, {170, "1"}, {41, "8.0"}, {42, "4.0"}, {172, "2"},
                  {10, "1"},    {20, "1"},  {30, "1"}};
}

// The line from its arrowhead to the landing, the dogleg 20 on along x, then the text at (230,
// 110) hanging from its top left: the stroke of its A (10 high) lies along the top of the first
// line, within a stroke's reach of the location.
TEST(MultiLeaderEntity, LinesArrowheadLandingAndText) {
    const Lines leader = {"100,250 150,250", "150,250 200,300", "200,300 220,300"};
    for (const char* keyword : {"MULTILEADER", "MLEADER"}) {
        SCOPED_TRACE(keyword);
        const TDrawn d = Drawn(MultiLeader(keyword, {{100, 150}, {150, 150}}));
        // The content is drawn at the end of the context, the leaders after the entity's groups.
        ASSERT_GE(d.Segments.size(), 4u);
        EXPECT_EQ(Lines(d.Segments.end() - 3, d.Segments.end()), leader);
        EXPECT_NE(std::find(d.Calls.begin(), d.Calls.end(),
                            "POLYGON (100,250) (106,249) (106,251) (106,251)"),
                  d.Calls.end());
        for (std::size_t i = 0; i + 3 < d.Segments.size(); ++i) {
            int x1, y1, x2, y2;
            char comma;
            std::istringstream in(d.Segments[i]);
            in >> x1 >> comma >> y1 >> x2 >> comma >> y2;
            EXPECT_TRUE(x1 >= 230 && x2 <= 242 && y1 >= 285 && y2 <= 295) << d.Segments[i];
        }
    }
}

// The entity's groups after its context say how its leaders are drawn: none (170 = 0), curved
// through their vertices and the landing (170 = 2), in a colour number (91 = 0xC3000000 + 1, red)
// or a true colour (0xC2000000 + 0x00FF00, green), without doglegs (291 = 0).
TEST(MultiLeaderEntity, LeaderTypeColourAndDogleg) {
    const TPairs entity = MultiLeader("MULTILEADER", {{100, 150}, {150, 200}});
    auto with = [&](const TPairs& groups) {
        TPairs p = entity;
        p.erase(std::remove_if(p.begin(), p.end(),
                               [](const TPair& g) { return g.first == 304 && g.second == "A"; }),
                p.end());
        return Drawn(p + groups);
    };
    const TDrawn straight = with({});
    EXPECT_EQ(straight.Segments, (Lines{"100,250 150,200", "150,200 200,300", "200,300 220,300"}));
    EXPECT_TRUE(with({{170, "0"}}).Segments.empty());
    const TDrawn curved = with({{170, "2"}});
    ASSERT_GT(curved.Segments.size(), 6u);
    EXPECT_EQ(curved.Segments.front().substr(0, 8), "100,250 ");
    EXPECT_EQ(curved.Segments.back(), "200,300 220,300");
    auto pens = [](const TDrawn& d) { return Only(d.Calls, {"PEN"}); };
    EXPECT_EQ(pens(with({{91, "-1023410175"}})), (Lines{"PEN 1", "PEN 1", "PEN 1"}));
    EXPECT_EQ(pens(with({{91, "-1040122112"}})), (Lines{"PEN 3", "PEN 3", "PEN 3"}));
    EXPECT_EQ(with({{291, "0"}}).Segments, (Lines{"100,250 150,200", "150,200 200,300"}));
}

// A line of one vertex points its arrowhead from the landing.
TEST(MultiLeaderEntity, LineOfOneVertex) {
    const TDrawn d = Drawn(MultiLeader("MULTILEADER", {{194, 100}}));
    EXPECT_NE(std::find(d.Segments.begin(), d.Segments.end(), "194,300 200,300"), d.Segments.end());
    EXPECT_NE(std::find(d.Calls.begin(), d.Calls.end(),
                        "POLYGON (194,300) (200,299) (200,301) (200,301)"),
              d.Calls.end());
}

// Block content names its block by the handle of its BLOCK_RECORD entry: the block B (a line from
// its base 10 along x) at (300, 100), scaled 2 and turned a quarter (46 in radians). A handle that
// the table does not give draws no block.
TEST(MultiLeaderEntity, BlockContentByItsRecordsHandle) {
    const TPairs records = Table("BLOCK_RECORD", {{0, "BLOCK_RECORD"},
                                                  {5, "1F"},
                                                  {2, "*Model_Space"},
                                                  {0, "BLOCK_RECORD"},
                                                  {5, "1A"},
                                                  {2, "B"}});
    const TPairs blocks = Block("B", 0, 0, Line(0, 0, 10, 0));
    for (const char* handle : {"1A", "1B"}) {
        SCOPED_TRACE(handle);
        const TPairs entity = {{0, "MULTILEADER"}, {8, "0"},      {300, "CONTEXT_DATA{"},
                               {296, "1"},         {341, handle}, {15, "300"},
                               {25, "100"},        {35, "0"},     {16, "2"},
                               {26, "2"},          {36, "2"},     {46, "1.5707963267948966"},
                               {301, "}"}};
        TRunHarness run;
        run.UseDxf(Drawing(Section("HEADER", PixelExtents()) + Section("TABLES", records) +
                           Section("BLOCKS", blocks) + Section("ENTITIES", entity)));
        run.Run(true);
        EXPECT_TRUE(run.Messages().empty());
        EXPECT_EQ(Segments(run.Trace()),
                  std::string(handle) == "1A" ? Lines{"300,300 300,280"} : Lines{});
    }
}

// The parameters of each element at one vertex.
using TElements = std::vector<std::vector<double>>;

// An MLINE: each vertex with its segment's direction, its miter and its elements' parameters (the
// same at every vertex when only one set is given).
TPairs MLine(int flags, const std::vector<std::pair<double, double>>& at,
             const std::vector<std::pair<double, double>>& directions,
             const std::vector<std::pair<double, double>>& miters,
             const std::vector<TElements>& perVertex) {
    TPairs p = {
        {0, "MLINE"}, {8, "0"},  {100, "AcDbMline"},          {2, "STANDARD"},
        {40, "1"},    {70, "1"}, {71, std::to_string(flags)}, {72, std::to_string(at.size())},
        {73, "2"}};
    p = p + Vertices(10, {at.front()}) + TPairs{{210, "0"}, {220, "0"}, {230, "1"}};
    for (std::size_t i = 0; i < at.size(); ++i) {
        p = p + Vertices(11, {at[i]}) + Vertices(12, {directions[i]}) + Vertices(13, {miters[i]});
        for (const std::vector<double>& element : perVertex[perVertex.size() == 1 ? 0 : i]) {
            p = p + TPairs{{74, std::to_string(element.size())}};
            for (double v : element)
                p = p + TPairs{{41, Num(v)}};
            p = p + TPairs{{75, "0"}};
        }
    }
    return p;
}

TEST(MLineEntity, ElementsAlongTheMiters) {
    struct Case {
        const char* name;
        TPairs entity;
        Lines segments;
    };
    const Case cases[] = {
        {"two elements 10 either side",
         MLine(1, {{100, 100}, {200, 100}}, {{1, 0}, {1, 0}}, {{0, 1}, {0, 1}},
               {{{10, 0}, {-10, 0}}}),
         {"100,290 200,290", "100,310 200,310"}},
        // A square corner: the miter at (200, 100) runs at 45 degrees and the element passes it
        // the square root of two times 10 along it, 10 off both segments.
        {"a corner",
         MLine(1, {{100, 100}, {200, 100}, {200, 200}}, {{1, 0}, {0, 1}, {0, 1}},
               {{0, 1}, {-0.7071067811865476, 0.7071067811865476}, {-1, 0}},
               {{{10, 0}}, {{14.142135623730951, 0}}, {{10, 0}}}),
         {"100,290 190,290", "190,290 190,200"}},
        {"closed back to the first vertex",
         MLine(3, {{100, 100}, {200, 100}, {200, 200}},
               {{1, 0}, {0, 1}, {-0.7071067811865476, -0.7071067811865476}},
               {{0, 1}, {0, 1}, {0, 1}}, {{{0, 0}}}),
         {"100,300 200,300", "200,300 200,200", "200,200 100,300"}},
        // After the offset: where the element starts along the segment, then a break from 30 to 60.
        {"a break",
         MLine(1, {{100, 100}, {200, 100}}, {{1, 0}, {1, 0}}, {{0, 1}, {0, 1}}, {{{0, 0, 30, 60}}}),
         {"100,300 130,300", "160,300 200,300"}},
        {"a start after the vertex, nothing after the break",
         MLine(1, {{100, 100}, {200, 100}}, {{1, 0}, {1, 0}}, {{0, 1}, {0, 1}}, {{{0, 10, 50}}}),
         {"110,300 150,300"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Drawn(c.entity).Segments, c.segments);
    }
}

// A MESH of a square's four vertices and its one face, with the proxy's byte count (92) before
// its subclass marker and the edge list given or not.
TPairs Mesh(const TPairs& edges) {
    return TPairs{{0, "MESH"}, {8, "0"},  {100, "AcDbEntity"}, {92, "9999"}, {100, "AcDbSubDMesh"},
                  {71, "2"},   {72, "0"}, {91, "0"},           {92, "4"}} +
           Vertices(10, {{100, 100}, {200, 100}, {200, 200}, {100, 200}}) +
           TPairs{{93, "5"}, {90, "4"}, {90, "0"}, {90, "1"}, {90, "2"}, {90, "3"}} + edges +
           TPairs{{95, "0"}, {90, "0"}};
}

TEST(MeshEntity, EdgeListOrFaceEdges) {
    struct Case {
        const char* name;
        TPairs entity;
        Lines segments;
    };
    const Case cases[] = {
        {"the edge list",
         Mesh({{94, "2"}, {90, "0"}, {90, "1"}, {90, "2"}, {90, "3"}}),
         {"100,300 200,300", "200,200 100,200"}},
        {"no edge list: the face's edges",
         Mesh({{94, "0"}}),
         {"100,300 200,300", "200,300 200,200", "200,200 100,200", "100,200 100,300"}},
        {"an edge naming a vertex it does not have is left out",
         Mesh({{94, "2"}, {90, "0"}, {90, "4"}, {90, "3"}, {90, "0"}}),
         {"100,200 100,300"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Drawn(c.entity).Segments, c.segments);
    }
}

// A HELIX is drawn as the spline it carries; its own groups after "AcDbHelix" reuse the codes of
// control points and knots, and are not taken as such.
TEST(HelixEntity, DrawsItsSpline) {
    const TPairs spline = {{8, "0"},    {100, "AcDbSpline"}, {70, "0"},   {71, "2"},   {72, "6"},
                           {73, "3"},   {74, "0"},           {40, "0"},   {40, "0"},   {40, "0"},
                           {40, "1"},   {40, "1"},           {40, "1"},   {10, "100"}, {20, "100"},
                           {30, "0"},   {10, "300"},         {20, "300"}, {30, "10"},  {10, "500"},
                           {20, "100"}, {30, "20"}};
    const TPairs helix = {{100, "AcDbHelix"}, {90, "31"}, {91, "105"}, {10, "0"},   {20, "0"},
                          {30, "0"},          {11, "9"},  {21, "9"},   {31, "0"},   {12, "0"},
                          {22, "0"},          {32, "1"},  {40, "7"},   {41, "0.5"}, {42, "40"},
                          {290, "1"},         {280, "1"}};
    const TDrawn asSpline = Drawn(TPairs{{0, "SPLINE"}} + spline);
    ASSERT_GT(asSpline.Segments.size(), 4u);
    EXPECT_EQ(Drawn(TPairs{{0, "HELIX"}} + spline + helix).Calls, asSpline.Calls);
}

// The box of the strokes drawn.
struct TBox {
    int Left = 1 << 30, Top = 1 << 30, Right = -(1 << 30), Bottom = -(1 << 30);
};

TBox BoxOf(const Lines& segments) {
    TBox b;
    for (const std::string& s : segments) {
        int x1, y1, x2, y2;
        char comma;
        std::istringstream in(s);
        in >> x1 >> comma >> y1 >> x2 >> comma >> y2;
        b.Left = std::min({b.Left, x1, x2});
        b.Right = std::max({b.Right, x1, x2});
        b.Top = std::min({b.Top, y1, y2});
        b.Bottom = std::max({b.Bottom, y1, y2});
    }
    return b;
}

// Seen from below (extrusion 0, 0, -1) the plane's x runs to the world's west: a TEXT at x -100
// of its plane stands at world x 100, mirrored, as a backwards text (71 = 2) there is drawn.
TEST(TextInAPlane, MirroredPlaneDrawsTheMirroredText) {
    const TPairs minusZ = {{210, "0"}, {220, "0"}, {230, "-1"}};
    const TPairs inPlane =
        TPairs{{0, "TEXT"}, {8, "0"}, {10, "-100"}, {20, "100"}, {30, "0"}, {40, "20"}, {1, "AB"}} +
        minusZ;
    const TPairs backwards = {{0, "TEXT"}, {8, "0"},   {10, "100"}, {20, "100"},
                              {30, "0"},   {40, "20"}, {1, "AB"},   {71, "2"}};
    const TDrawn mirrored = Drawn(inPlane);
    ASSERT_FALSE(mirrored.Segments.empty());
    EXPECT_EQ(mirrored.Calls, Drawn(backwards).Calls);
    const TBox box = BoxOf(mirrored.Segments);
    EXPECT_LE(box.Right, 100);
    EXPECT_GE(box.Bottom, 280);

    // An MTEXT's insertion point and direction are the world's; its up is the extrusion crossed
    // with its direction. Along the world's x seen from below, its lines run east and stack
    // upwards, upside down; along the world's -x, they run west and stack downwards, backwards.
    const TPairs mtext = {{0, "MTEXT"}, {8, "0"},   {10, "300"}, {20, "200"},
                          {30, "0"},    {40, "20"}, {71, "1"},   {1, "AB\\PAB"}};
    const TBox world = BoxOf(Drawn(mtext).Segments);
    const TBox upsideDown = BoxOf(Drawn(mtext + minusZ).Segments);
    const TBox backwardsText =
        BoxOf(Drawn(mtext + minusZ + TPairs{{11, "-1"}, {21, "0"}, {31, "0"}}).Segments);
    EXPECT_GE(world.Left, 300);
    EXPECT_GT(world.Bottom, 240); // two lines below the insertion point
    EXPECT_EQ(upsideDown.Left, world.Left);
    EXPECT_EQ(upsideDown.Right, world.Right);
    EXPECT_EQ(upsideDown.Top, 400 - world.Bottom);
    EXPECT_EQ(upsideDown.Bottom, 400 - world.Top);
    EXPECT_EQ(backwardsText.Left, 600 - world.Right);
    EXPECT_EQ(backwardsText.Right, 600 - world.Left);
    EXPECT_EQ(backwardsText.Top, world.Top);
    EXPECT_EQ(backwardsText.Bottom, world.Bottom);
}

// Bad input of the new kinds: each draws what it can, without a message, and the LINE after it
// is still drawn. The buffers are fixed: nothing here grows memory.
TEST(ModernKindsBadInput, EndInAPictureAndTheNextEntity) {
    TPairs manyLeaderVertices = {{0, "LEADER"}, {8, "0"}, {72, "1"}};
    for (int i = 0; i < 5000; ++i)
        manyLeaderVertices.insert(manyLeaderVertices.end(), {{10, Num(i % 97)}, {20, Num(i % 89)}});
    TPairs manyMeshVertices = {{0, "MESH"}, {100, "AcDbSubDMesh"}, {92, "20000"}};
    for (int i = 0; i < 20000; ++i)
        manyMeshVertices.insert(manyMeshVertices.end(), {{10, Num(i % 600)}, {20, "5"}, {30, "0"}});
    manyMeshVertices =
        manyMeshVertices + TPairs{{94, "2"}, {90, "19999"}, {90, "0"}, {90, "0"}, {90, "1"}};
    const struct Case {
        const char* name;
        TPairs entity;
    } cases[] = {
        {"a leader on one point", Leader({}, {{50, 50}, {50, 50}, {50, 50}})},
        {"a leader at 1e300 with an arrowhead of 1e300",
         Leader({{1070, "41"}, {1040, "1e300"}}, {{1e300, 1}, {-1e300, 1}})},
        {"a leader of 5000 vertices past its buffer", manyLeaderVertices},
        {"a leader with no number for its coordinates",
         Leader({}, {{50, 50}}) + TPairs{{10, "x"}, {20, "nan"}}},
        {"a multileader never closing its nested groups", TPairs{{0, "MULTILEADER"},
                                                                 {300, "CONTEXT_DATA{"},
                                                                 {302, "LEADER{"},
                                                                 {304, "LEADER_LINE{"},
                                                                 {10, "1"},
                                                                 {20, "1"},
                                                                 {10, "5"},
                                                                 {20, "5"}}},
        {"a multileader closing groups it never opened",
         TPairs{{0, "MULTILEADER"}, {305, "}"}, {303, "}"}, {301, "}"}, {10, "1"}, {20, "1"}}},
        {"a multileader with a zero dogleg and an arrowhead of -5", TPairs{{0, "MULTILEADER"},
                                                                           {300, "CONTEXT_DATA{"},
                                                                           {140, "-5"},
                                                                           {302, "LEADER{"},
                                                                           {10, "1"},
                                                                           {20, "1"},
                                                                           {11, "0"},
                                                                           {21, "0"},
                                                                           {40, "1e308"},
                                                                           {291, "1"},
                                                                           {304, "LEADER_LINE{"},
                                                                           {10, "1"},
                                                                           {20, "1"},
                                                                           {305, "}"},
                                                                           {303, "}"},
                                                                           {301, "}"}}},
        {"an mline of huge counts", TPairs{{0, "MLINE"},
                                           {72, "1e9"},
                                           {73, "1e9"},
                                           {11, "1"},
                                           {21, "1"},
                                           {12, "0"},
                                           {22, "0"},
                                           {13, "0"},
                                           {23, "0"},
                                           {74, "1e9"},
                                           {41, "1e308"},
                                           {41, "-1e308"},
                                           {11, "5"},
                                           {21, "5"},
                                           {74, "2"},
                                           {41, "nan"},
                                           {41, "0"}}},
        {"an mline with 40 elements of 40 parameters",
         [] {
             TPairs p = {{0, "MLINE"}, {71, "3"}};
             for (int v = 0; v < 3; ++v) {
                 p = p + TPairs{{11, Num(10 * v)}, {21, "1"}, {12, "1"},
                                {22, "0"},         {13, "0"}, {23, "1"}};
                 for (int e = 0; e < 40; ++e) {
                     p = p + TPairs{{74, "40"}};
                     for (int k = 0; k < 40; ++k)
                         p.push_back({41, Num(k)});
                 }
             }
             return p;
         }()},
        {"a mesh of a billion vertices that gives three",
         TPairs{{0, "MESH"},   {100, "AcDbSubDMesh"},
                {92, "1e9"},   {10, "1"},
                {20, "1"},     {30, "0"},
                {10, "2"},     {20, "1"},
                {30, "0"},     {10, "2"},
                {20, "2"},     {30, "0"},
                {93, "1e12"},  {90, "1e9"},
                {90, "0"},     {90, "1"},
                {94, "3"},     {90, "0"},
                {90, "40000"}, {90, "-1"},
                {90, "1e30"},  {90, "0.5"},
                {90, "2"}}},
        {"a mesh whose faces name vertices it lacks", TPairs{{0, "MESH"},
                                                             {100, "AcDbSubDMesh"},
                                                             {92, "2"},
                                                             {10, "1"},
                                                             {20, "1"},
                                                             {10, "2"},
                                                             {20, "2"},
                                                             {93, "8"},
                                                             {90, "3"},
                                                             {90, "0"},
                                                             {90, "1"},
                                                             {90, "7"},
                                                             {90, "-4"},
                                                             {90, "0"},
                                                             {90, "1"},
                                                             {90, "1"}}},
        {"a mesh of 20000 vertices past its buffer", manyMeshVertices},
        {"a helix without its own groups",
         TPairs{{0, "HELIX"}, {100, "AcDbSpline"}, {71, "30"}, {10, "1"}, {20, "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TDrawn d = Drawn(c.entity + TPairs{{0, "LINE"},
                                                 {8, "0"},
                                                 {10, "600"},
                                                 {20, "10"},
                                                 {30, "0"},
                                                 {11, "630"},
                                                 {21, "10"},
                                                 {31, "0"}});
        ASSERT_FALSE(d.Segments.empty());
        EXPECT_EQ(d.Segments.back(), "600,390 630,390");
    }
}

} // namespace
