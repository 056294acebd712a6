// INSERT entities read through a whole run: their defaults, a frozen layer, the attributes that
// may follow them. Drawings are shown one unit a pixel, y upwards: (x, y) lands on (x, 400 - y).
#include "tests/support/drawn_calls.h"
#include "tests/support/dxf_builder.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

using namespace run_test;
using Lines = std::vector<std::string>;

struct TInsertEntityCase {
    const char* name;
    TPairs blocks;
    TPairs entities;
    Lines calls;
};

void PrintTo(const TInsertEntityCase& c, std::ostream* os) {
    *os << c.name;
}

class InsertEntities : public testing::TestWithParam<TInsertEntityCase> {};

TEST_P(InsertEntities, ExpandTheirBlock) {
    const TInsertEntityCase& c = GetParam();
    TRunHarness run;
    run.UseDxf(Drawing(Section("HEADER", PixelExtents()) + LayerTable({{"FROZEN", 2, true}}) +
                       Section("BLOCKS", c.blocks) + Section("ENTITIES", c.entities)));
    run.Run(true);
    EXPECT_EQ(Calls(run.Trace()), c.calls);
    EXPECT_TRUE(run.Messages().empty());
}

const TPairs TenUnitLine = Block("B", 0, 0, Line(0, 0, 10, 0));
const TPairs OnFrozenLayer = {{8, "FROZEN"}, {62, "256"}};

// An INSERT with attributes: the flag 66, then ATTRIB entities and a SEQEND.
TPairs WithAttributes() {
    return Insert("B", 100, 100) +
           TPairs{{66, "1"},      {0, "ATTRIB"}, {8, "0"},  {10, "5"},     {20, "5"}, {40, "1"},
                  {1, "Room 12"}, {2, "NAME"},   {70, "0"}, {0, "SEQEND"}, {8, "0"}} +
           Line(0, 0, 10, 10);
}

INSTANTIATE_TEST_SUITE_P(
    Entities, InsertEntities,
    testing::Values(
        // Scales 1 and rotation 0 when the groups are absent, whatever the INSERT before had.
        TInsertEntityCase{"DefaultsAreUnitScaleAndNoTurn", TenUnitLine,
                          Insert("B", 0, 0, 2, 3, 90) +
                              TPairs{{0, "INSERT"}, {2, "B"}, {10, "100"}, {20, "100"}},
                          Stroke(7, 0, 400, 0, 380) + Stroke(7, 100, 300, 110, 300)},
        TInsertEntityCase{"OnFrozenLayerNotExpanded",
                          TenUnitLine,
                          Insert("B", 100, 100, 1, 1, 0, OnFrozenLayer),
                          {}},
        // Not stored either: the enclosing block draws only its line.
        TInsertEntityCase{
            "OnFrozenLayerInsideABlockNotStored",
            TenUnitLine +
                Block("OUT", 0, 0, Insert("B", 0, 0, 1, 1, 0, OnFrozenLayer) + Line(0, 20, 5, 20)),
            Insert("OUT", 100, 100), Stroke(7, 100, 280, 105, 280)},
        TInsertEntityCase{"AttributesSkipped", TenUnitLine, WithAttributes(),
                          Stroke(7, 100, 300, 110, 300) + Stroke(7, 0, 400, 10, 390)}),
    [](const auto& param) { return param.param.name; });

} // namespace
