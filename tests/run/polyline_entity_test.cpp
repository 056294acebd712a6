// POLYLINE, VERTEX and SEQEND read through a whole run: segments between consecutive vertices,
// the closing one, the colours handed on from vertex to vertex, a polyline that never ends.
// Drawings are shown one unit a pixel, y upwards: (x, y) lands on pixel (x, 400 - y).
#include "tests/support/drawn_calls.h"
#include "tests/support/dxf_builder.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

using namespace run_test;
using Lines = std::vector<std::string>;

const TPairs Layers = LayerTable({{"A", 1}, {"B", 2}, {"FROZEN", 3, true}});

struct TPolylineCase {
    const char* name;
    TPairs headerVariables;
    TPairs entities;
    Lines calls;
};

void PrintTo(const TPolylineCase& c, std::ostream* os) {
    *os << c.name;
}

class Polylines : public testing::TestWithParam<TPolylineCase> {};

TEST_P(Polylines, DrawTheirSegments) {
    const TPolylineCase& c = GetParam();
    TRunHarness run;
    run.UseDxf(Drawing(Section("HEADER", PixelExtents() + c.headerVariables) + Layers +
                       Section("ENTITIES", c.entities)));
    run.Run(true);
    EXPECT_EQ(Calls(run.Trace()), c.calls);
    EXPECT_TRUE(run.Messages().empty());
}

const std::vector<TVertex> Corner = {{0, 0}, {10, 0}, {10, 10}};
const Lines FirstTwo = Stroke(7, 0, 400, 10, 400) + Stroke(7, 10, 400, 10, 390);
const TPairs ByFrozenLayer = {{8, "FROZEN"}, {62, "256"}};
const TPairs CurrentColourByLayer = {{9, "$CECOLOR"}, {62, "256"}};

// A polyline whose SEQEND is missing: the following LINE's first point becomes a vertex, its
// other groups are ignored, and only a later SEQEND ends the polyline.
TPairs Unended() {
    TPairs open = Polyline(0, {{0, 0}, {10, 0}});
    open.pop_back();
    return open + Line(20, 0, 30, 10) + TPairs{{0, "SEQEND"}} + Line(40, 0, 50, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Entities, Polylines,
    testing::Values(
        TPolylineCase{"Closed", {}, Polyline(1, Corner), FirstTwo + Stroke(7, 0, 400, 10, 390)},
        // The flags of a plain polyline's vertices are not used (bulges and widths:
        // polyline_kinds_test.cpp).
        TPolylineCase{"Open", {}, Polyline(0, {{0, 0, {{70, "1"}}}, {10, 0}, {10, 10}}), FirstTwo},
        TPolylineCase{"OneVertex", {}, Polyline(0, {{5, 5}}), {}},
        TPolylineCase{"OneVertexClosed", {}, Polyline(1, {{5, 5}}), Stroke(7, 5, 395, 5, 395)},
        // Nothing of it, the closing segment neither; the LINE after it is read as usual.
        TPolylineCase{"OnFrozenLayer",
                      {},
                      Polyline(1, {{0, 0, ByFrozenLayer}, {10, 0}, {10, 10}}) + Line(0, 0, 5, 5),
                      Stroke(7, 0, 400, 5, 395)},
        // The second vertex keeps the colour resolved for the first ...
        TPolylineCase{"ColourCarriedToTheNextVertex", CurrentColourByLayer,
                      Polyline(0, {{0, 0, {{8, "A"}}}, {10, 0, {{8, "B"}}}}),
                      Stroke(1, 0, 400, 10, 400)},
        // ... unless it has a colour of its own, which then stays for the vertices after it.
        TPolylineCase{"VertexWithItsOwnColour", CurrentColourByLayer,
                      Polyline(0, {{0, 0, {{8, "A"}}}, {10, 0, {{8, "B"}, {62, "256"}}}, {10, 10}}),
                      Stroke(2, 0, 400, 10, 400) + Stroke(2, 10, 400, 10, 390)},
        // The header's layer and colour are not the vertices'.
        TPolylineCase{
            "HeaderGroupsNotUsed", {}, Polyline(0, Corner, {{8, "FROZEN"}, {62, "4"}}), FirstTwo},
        // Each POLYLINE starts open: the flags of the one before do not carry over.
        TPolylineCase{"FlagsStartClearedAtEachPolyline",
                      {},
                      Polyline(1, {{5, 5}}) + TPairs{{0, "POLYLINE"},
                                                     {66, "1"},
                                                     {0, "VERTEX"},
                                                     {10, "0"},
                                                     {20, "0"},
                                                     {0, "VERTEX"},
                                                     {10, "10"},
                                                     {20, "0"},
                                                     {0, "SEQEND"}},
                      Stroke(7, 5, 395, 5, 395) + Stroke(7, 0, 400, 10, 400)},
        TPolylineCase{"WithoutSeqend",
                      {},
                      Unended(),
                      Stroke(7, 0, 400, 10, 400) + Stroke(7, 10, 400, 20, 400) +
                          Stroke(7, 40, 400, 50, 400)}),
    [](const auto& param) { return param.param.name; });

// Inside a block definition the segments are stored relative to the base point, nothing drawn;
// the INSERT draws them, the closing one included.
TEST(PolylineInBlock, IsStoredAsItsSegments) {
    TRunHarness run;
    run.UseDxf(Drawing(
        Section("HEADER", PixelExtents()) +
        Section("BLOCKS", Block("SQ", 10, 10, Polyline(1, {{10, 10}, {20, 10}, {20, 20}}))) +
        Section("ENTITIES", Insert("SQ", 100, 100, 2, 2))));
    run.Run(true);
    EXPECT_EQ(Calls(run.Trace()), Stroke(7, 100, 300, 120, 300) + Stroke(7, 120, 300, 120, 280) +
                                      Stroke(7, 100, 300, 120, 280));
}

} // namespace
