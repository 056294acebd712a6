// LWPOLYLINE, bulges of both polyline kinds, polyface and polygon meshes and spline-fit
// polylines. Every drawing is shown one unit a pixel, y upwards: (x, y) lands on pixel
// (x, 400 - y).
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

std::string Pixel(const char* call, double x, double y) {
    return std::string(call) + " " + std::to_string(int(std::round(x))) + " " +
           std::to_string(int(std::round(400 - y)));
}

// A half circle (a bulge of 1, or -1 the other way) from (x0, y) to (x0 + 2 r, y): 18 steps of
// 10 degrees about the chord's middle, from the first vertex exactly to the second.
Lines HalfCircle(double x0, double y, double r, bool anticlockwise) {
    Lines calls = {"PEN 7", Pixel("MOVETO", x0, y)};
    for (int i = 1; i <= 18; ++i) {
        double t = std::numbers::pi + (anticlockwise ? 1 : -1) * i * std::numbers::pi / 18;
        calls.push_back(Pixel("LINETO", x0 + r + r * std::cos(t), y + r * std::sin(t)));
    }
    return calls;
}

struct TVertexXY {
    double X, Y, Bulge = 0;
};

// An LWPOLYLINE as files write it: its count and flags, then each vertex's 10, 20 and 42, then
// the groups given (the extrusion comes last).
TPairs LwPolyline(int flags, const std::vector<TVertexXY>& vertices, const TPairs& after = {}) {
    TPairs p = {{0, "LWPOLYLINE"},
                {100, "AcDbPolyline"},
                {90, std::to_string(vertices.size())},
                {70, std::to_string(flags)},
                {43, "0"}};
    for (const TVertexXY& v : vertices) {
        p = p + TPairs{{10, Num(v.X)}, {20, Num(v.Y)}};
        if (v.Bulge != 0) p = p + TPairs{{42, Num(v.Bulge)}};
    }
    return p + after;
}

// A vertex of a POLYLINE as files write it: the bulge and flags after the coordinates.
TPairs Vertex(double x, double y, const TPairs& after = {}) {
    return TPairs{{0, "VERTEX"}, {8, "0"}, {10, Num(x)}, {20, Num(y)}, {30, "0"}} + after;
}

TPairs PolylineHeader(int flags, const TPairs& groups = {}) {
    return TPairs{{0, "POLYLINE"},
                  {8, "0"},
                  {66, "1"},
                  {10, "0"},
                  {20, "0"},
                  {30, "0"},
                  {70, std::to_string(flags)}} +
           groups;
}

const TPairs Seqend = {{0, "SEQEND"}};
const TPairs MinusZ = {{210, "0"}, {220, "0"}, {230, "-1"}};

struct TCase {
    const char* name;
    TPairs blocks;
    TPairs entities;
    Lines calls;
};

void PrintTo(const TCase& c, std::ostream* os) {
    *os << c.name;
}

class PolylineKinds : public testing::TestWithParam<TCase> {};

TEST_P(PolylineKinds, DrawTheirSegments) {
    const TCase& c = GetParam();
    EXPECT_EQ(Drawn(c.blocks, c.entities), c.calls);
}

const Lines Square =
    Stroke(7, 0, 400, 100, 400) + Stroke(7, 100, 400, 100, 300) + Stroke(7, 100, 300, 0, 300);

INSTANTIATE_TEST_SUITE_P(
    Entities, PolylineKinds,
    testing::Values(
        TCase{"LwOpen", {}, LwPolyline(0, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}), Square},
        TCase{"LwClosed",
              {},
              LwPolyline(1, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}),
              Square + Stroke(7, 0, 300, 0, 400)},
        TCase{"LwBulgeOfOneIsAHalfCircle",
              {},
              LwPolyline(0, {{100, 100, 1}, {200, 100}, {200, 200}}),
              HalfCircle(100, 100, 50, true) + Stroke(7, 200, 300, 200, 200)},
        TCase{"LwNegativeBulgeTurnsClockwise",
              {},
              LwPolyline(0, {{100, 100, -1}, {200, 100}}),
              HalfCircle(100, 100, 50, false)},
        // The closing segment takes the last vertex's bulge.
        TCase{"LwClosingBulge",
              {},
              LwPolyline(1, {{200, 100, 0}, {100, 100, 1}}),
              Stroke(7, 200, 300, 100, 300) + HalfCircle(100, 100, 50, true)},
        // The extrusion after the vertices puts them in the mirrored plane: x turns over, and
        // an anticlockwise bulge turns clockwise in the world.
        TCase{"LwInAMirroredPlane",
              {},
              LwPolyline(0, {{-100, 100, 1}, {-200, 100}}, MinusZ),
              HalfCircle(100, 100, 50, false)},
        TCase{"LwOfAColourNotShown",
              {},
              LwPolyline(0, {{0, 0}, {100, 0}}, {{62, "-5"}}) + Line(0, 0, 5, 5),
              Stroke(7, 0, 400, 5, 395)},
        // Ten units (pixels) wide: a band of the segment's length; one pixel: the centre line.
        TCase{"LwConstantWidthIsABand",
              {},
              LwPolyline(0, {{100, 100}, {200, 100}}) + TPairs{{43, "10"}},
              {"PEN 7", "POLYGON (100,295) (200,295) (200,305) (100,305)"}},
        TCase{"LwNarrowWidthIsTheCentreLine",
              {},
              LwPolyline(0, {{100, 100}, {200, 100}}) + TPairs{{43, "1"}},
              Stroke(7, 100, 300, 200, 300)},
        // A vertex's own widths: 10 at its start narrowing to 4.
        TCase{"LwVertexWidthsTaper",
              {},
              TPairs{{0, "LWPOLYLINE"},
                     {10, "100"},
                     {20, "100"},
                     {40, "10"},
                     {41, "4"},
                     {10, "200"},
                     {20, "100"}},
              {"PEN 7", "POLYGON (100,295) (200,298) (200,302) (100,305)"}},
        TCase{"LwInABlock", Block("B", 10, 10, LwPolyline(0, {{10, 10}, {20, 10}})),
              Insert("B", 100, 100), Stroke(7, 100, 300, 110, 300)},
        // A bulge after the vertex's coordinates, as files write it, shapes the segment after
        // that vertex.
        TCase{"PolylineBulge",
              {},
              PolylineHeader(0) + Vertex(100, 100, {{42, "1"}}) + Vertex(200, 100) +
                  Vertex(200, 200) + Seqend,
              HalfCircle(100, 100, 50, true) + Stroke(7, 200, 300, 200, 200)},
        TCase{"PolylineClosingBulge",
              {},
              PolylineHeader(1) + Vertex(200, 100) + Vertex(100, 100, {{42, "1"}}) + Seqend,
              Stroke(7, 200, 300, 100, 300) + HalfCircle(100, 100, 50, true)},
        // Widths after the vertex's coordinates, or the header's for vertices without their own;
        // one pixel or less is the centre line.
        TCase{"PolylineVertexWidthsMakeABand",
              {},
              PolylineHeader(0) + Vertex(100, 100, {{40, "10"}, {41, "4"}}) + Vertex(200, 100) +
                  Seqend,
              {"PEN 7", "POLYGON (100,295) (200,298) (200,302) (100,305)"}},
        TCase{"PolylineHeaderWidth",
              {},
              PolylineHeader(0, {{40, "10"}, {41, "10"}}) + Vertex(100, 100) + Vertex(200, 100) +
                  Vertex(200, 200, {{40, "1"}, {41, "1"}}) + Vertex(300, 200) + Seqend,
              Lines{"PEN 7", "POLYGON (100,295) (200,295) (200,305) (100,305)"} +
                  Lines{"PEN 7", "POLYGON (195,300) (195,200) (205,200) (205,300)"} +
                  Stroke(7, 200, 200, 300, 200)},
        TCase{"PolylineBulgeInAMirroredPlane",
              {},
              PolylineHeader(0, MinusZ) + Vertex(-100, 100, {{42, "1"}}) + Vertex(-200, 100) +
                  Seqend,
              HalfCircle(100, 100, 50, false)},
        // Four points, then a face of them whose edge from point 3 is hidden; the face record's
        // own coordinates (0, 0) are no point.
        TCase{"PolyfaceDrawsTheVisibleEdgesOfItsFaces",
              {},
              PolylineHeader(64, {{71, "4"}, {72, "1"}}) + Vertex(0, 0, {{70, "192"}}) +
                  Vertex(100, 0, {{70, "192"}}) + Vertex(100, 100, {{70, "192"}}) +
                  Vertex(0, 100, {{70, "192"}}) +
                  Vertex(0, 0, {{70, "128"}, {71, "1"}, {72, "2"}, {73, "-3"}, {74, "4"}}) + Seqend,
              Stroke(7, 0, 400, 100, 400) + Stroke(7, 100, 400, 100, 300) +
                  Stroke(7, 0, 300, 0, 400)},
        // A triangle; a face that names a point the mesh does not have leaves that edge out.
        TCase{"PolyfaceFaceOfThreeAndAMissingPoint",
              {},
              PolylineHeader(64) + Vertex(0, 0, {{70, "192"}}) + Vertex(100, 0, {{70, "192"}}) +
                  Vertex(100, 100, {{70, "192"}}) +
                  Vertex(0, 0, {{70, "128"}, {71, "1"}, {72, "2"}, {73, "3"}}) +
                  Vertex(0, 0, {{70, "128"}, {71, "1"}, {72, "40000"}, {73, "0"}}) + Seqend,
              Stroke(7, 0, 400, 100, 400) + Stroke(7, 100, 400, 100, 300) +
                  Stroke(7, 100, 300, 0, 400)},
        // M = 2 rows of N = 3: each vertex joins the one before it in its row and the one above
        // it in the row before.
        TCase{"PolygonMeshGrid",
              {},
              PolylineHeader(16, {{71, "2"}, {72, "3"}}) + Vertex(0, 0, {{70, "64"}}) +
                  Vertex(10, 0, {{70, "64"}}) + Vertex(20, 0, {{70, "64"}}) +
                  Vertex(0, 10, {{70, "64"}}) + Vertex(10, 10, {{70, "64"}}) +
                  Vertex(20, 10, {{70, "64"}}) + Seqend,
              Stroke(7, 0, 400, 10, 400) + Stroke(7, 10, 400, 20, 400) + Stroke(7, 0, 400, 0, 390) +
                  Stroke(7, 0, 390, 10, 390) + Stroke(7, 10, 400, 10, 390) +
                  Stroke(7, 10, 390, 20, 390) + Stroke(7, 20, 400, 20, 390)},
        // Closed in N (32) each row returns to its start; closed in M (1) the last row joins
        // the first.
        TCase{"PolygonMeshClosedBothWays",
              {},
              PolylineHeader(16 + 32 + 1, {{71, "2"}, {72, "2"}}) + Vertex(0, 0, {{70, "64"}}) +
                  Vertex(10, 0, {{70, "64"}}) + Vertex(0, 10, {{70, "64"}}) +
                  Vertex(10, 10, {{70, "64"}}) + Seqend,
              Stroke(7, 0, 400, 10, 400) + Stroke(7, 10, 400, 0, 400) + Stroke(7, 0, 400, 0, 390) +
                  Stroke(7, 0, 390, 10, 390) + Stroke(7, 10, 400, 10, 390) +
                  Stroke(7, 10, 390, 0, 390) + Stroke(7, 0, 390, 0, 400) +
                  Stroke(7, 10, 390, 10, 400)},
        // Rows of 65535 do not fit the buffer: the mesh is drawn as its rows.
        TCase{"HugePolygonMeshDrawsItsRows",
              {},
              PolylineHeader(16, {{71, "65535"}, {72, "65535"}}) + Vertex(0, 0, {{70, "64"}}) +
                  Vertex(10, 0, {{70, "64"}}) + Vertex(20, 0, {{70, "64"}}) + Seqend,
              Stroke(7, 0, 400, 10, 400) + Stroke(7, 10, 400, 20, 400)},
        // The frame (vertex flag 16) is not drawn; the fitted vertices (8) are.
        TCase{"SplineFitPolylineDrawsItsFittedVertices",
              {},
              PolylineHeader(4) + Vertex(0, 0, {{70, "16"}}) + Vertex(50, 100, {{70, "16"}}) +
                  Vertex(100, 0, {{70, "16"}}) + Vertex(0, 0, {{70, "8"}}) +
                  Vertex(50, 50, {{70, "8"}}) + Vertex(100, 0, {{70, "8"}}) + Seqend,
              Stroke(7, 0, 400, 50, 350) + Stroke(7, 50, 350, 100, 400)}),
    [](const auto& param) { return param.param.name; });

// More vertices than wait for the extrusion: the rest streams, and no segment is lost.
TEST(LwPolyline, LongerThanItsBufferStreams) {
    std::vector<TVertexXY> vertices;
    for (int i = 0; i < 5000; ++i)
        vertices.push_back({double(i % 2), double(i % 400)});
    TRunHarness run;
    run.UseDxf(
        Drawing(Section("HEADER", PixelExtents()) + Section("ENTITIES", LwPolyline(1, vertices))));
    run.Run(true);
    EXPECT_EQ(Segments(run.Trace()).size(), 5000u);
}

// Absurd bulges end in a picture: a value that is no number is -1 (a quarter turn the other
// way), a huge one a near full circle; the LINE after them is drawn.
TEST(LwPolyline, AbsurdBulgesDrawSomething) {
    Lines calls = Drawn(
        {},
        LwPolyline(0, {{0, 0, 1e30}, {10, 0}}) +
            TPairs{{0, "LWPOLYLINE"}, {10, "0"}, {20, "0"}, {42, "nan"}, {10, "10"}, {20, "0"}} +
            Line(0, 0, 5, 5));
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(Lines(calls.end() - 3, calls.end()), Stroke(7, 0, 400, 5, 395));
}

} // namespace
