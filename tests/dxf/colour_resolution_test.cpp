// The colour an entity is drawn in: its own group 62, or its layer's colour (256), or its block's
// (0), clamped to -1 ... 15, where -1 is not drawn at all. Each case is one LINE drawn through a
// run after a LAYER table, read back as the pen the run selected for it.
#include "tests/support/drawn_calls.h"
#include "tests/support/run_harness.h"

#include <gtest/gtest.h>

namespace {

using namespace run_test;

const std::string LongName = "A_LAYER_NAME_OF_MORE_THAN_30_CHARACTERS";

std::vector<TPair> Layer(const std::string& name, std::vector<TPair> groups) {
    std::vector<TPair> pairs = {{0, "LAYER"}, {2, name}};
    pairs.insert(pairs.end(), groups.begin(), groups.end());
    pairs.push_back({6, "CONTINUOUS"});
    return pairs;
}

std::vector<TPair> LayerTable() {
    std::vector<TPair> pairs = {{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}};
    for (const auto& layer :
         {Layer("0", {{70, "0"}, {62, "3"}}), Layer("FROZEN_FIRST", {{70, "1"}, {62, "5"}}),
          Layer("FROZEN_AFTER", {{62, "5"}, {70, "65"}}), Layer("OFF", {{70, "0"}, {62, "-7"}}),
          Layer("TWICE", {{62, "1"}}), Layer("TWICE", {{62, "2"}}), Layer("ZERO", {{62, "0"}}),
          Layer(LongName, {{62, "6"}})})
        pairs.insert(pairs.end(), layer.begin(), layer.end());
    pairs.insert(pairs.end(), {{0, "ENDTAB"}, {0, "ENDSEC"}});
    return pairs;
}

// A block whose group 62 is 4.
const std::vector<TPair> BlockOfColour4 = {{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "B"},
                                           {62, "4"},      {0, "ENDBLK"}, {0, "ENDSEC"}};

// The pens a run selects after its start pen for one LINE on layer with colour (no group 62
// when colour is empty): the line's pen, or nothing when it is not drawn.
std::vector<int> PensOfLine(const std::vector<TPair>& before, const std::string& layer,
                            const std::string& colour) {
    std::vector<TPair> pairs = before;
    pairs.insert(pairs.end(), {{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}});
    if (!layer.empty()) pairs.push_back({8, layer});
    if (!colour.empty()) pairs.push_back({62, colour});
    pairs.insert(pairs.end(),
                 {{10, "0"}, {20, "0"}, {11, "100"}, {21, "100"}, {0, "ENDSEC"}, {0, "EOF"}});
    TRunHarness run;
    run.UseDxf(Dxf(pairs));
    run.Run(true);
    std::vector<int> pens = SelectedPens(run.Trace());
    pens.erase(pens.begin()); // the run's start pen
    return pens;
}

constexpr int NotDrawn = -1;

TEST(ColourResolution, ThroughLayersAndBlocks) {
    struct Case {
        const char* name;
        std::string layer;
        std::string colour;
        int pen;
    };
    const Case cases[] = {
        {"by layer", "0", "256", 3},
        {"a layer not in the table", "NOWHERE", "256", 15},
        {"no layer group", "", "256", 15},
        {"names are case-sensitive", "twice", "256", 15},
        {"frozen before its 62", "FROZEN_FIRST", "256", NotDrawn},
        {"frozen after its 62", "FROZEN_AFTER", "256", NotDrawn},
        {"own colour on a frozen layer", "FROZEN_FIRST", "5", 5},
        {"a layer that is off", "OFF", "256", NotDrawn},
        {"two layers of one name: the first", "TWICE", "256", 1},
        {"a layer of colour 0 is not looked up again", "ZERO", "256", 0},
        {"names compare on their first 30 characters", LongName.substr(0, 30) + "_OTHER", "256", 6},
        {"no group 62: the current colour", "0", "", 7},
        {"above 15", "0", "300", 15},
        {"below -1", "0", "-5", NotDrawn},
        {"-1", "0", "-1", NotDrawn},
        {"own colour", "0", "7", 7},
        {"255.6 is by layer", "0", "255.6", 3},
        {"-0.4 is by block", "0", "-0.4", 4},
        {"by block after the block's ENDBLK", "0", "0", 4},
        {"a fraction is kept, only the pen rounds it", "0", "5.6", 6},
        {"-0.5 is kept and selects slot 15", "0", "-0.5", 15},
    };
    std::vector<TPair> tables = LayerTable();
    tables.insert(tables.end(), BlockOfColour4.begin(), BlockOfColour4.end());
    for (const Case& c : cases) {
        std::vector<int> expected;
        if (c.pen != NotDrawn) expected.push_back(c.pen);
        EXPECT_EQ(PensOfLine(tables, c.layer, c.colour), expected) << c.name;
    }
}

TEST(ColourResolution, ByBlockBeforeAnyBlockIsTheCurrentColour) {
    const std::vector<TPair> header = {
        {0, "SECTION"}, {2, "HEADER"}, {9, "$CECOLOR"}, {62, "2"}, {0, "ENDSEC"}};
    EXPECT_EQ(PensOfLine(header, "0", "0"), std::vector<int>{2});
    EXPECT_EQ(PensOfLine({}, "0", "0"), std::vector<int>{7});
}

} // namespace
