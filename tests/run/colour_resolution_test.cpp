// The colour an entity is drawn in: its own group 62, or its layer's colour (256), or its block's
// (0), clamped to -1 ... 15, where -1 is not drawn at all. Each case is one LINE drawn through a
// run after a LAYER table, read back as the pen the run selected for it.
#include "tests/support/drawn_calls.h"
#include "tests/support/dxf_builder.h"

#include <gtest/gtest.h>

namespace {

using namespace run_test;

const std::string LongName = "A_LAYER_NAME_OF_MORE_THAN_30_CHARACTERS";

// Each entry ends with its line type, as CAD programs write it.
TPairs LayerTables() {
    TPairs entries;
    for (const auto& [name, groups] : std::vector<std::pair<std::string, TPairs>>{
             {"0", {{70, "0"}, {62, "3"}}},
             {"FROZEN_FIRST", {{70, "1"}, {62, "5"}}},
             {"FROZEN_AFTER", {{62, "5"}, {70, "65"}}},
             {"OFF", {{70, "0"}, {62, "-7"}}},
             {"TWICE", {{62, "1"}}},
             {"TWICE", {{62, "2"}}},
             {"ZERO", {{62, "0"}}},
             {LongName, {{62, "6"}}},
         })
        entries = entries + LayerEntry(name, groups + TPairs{{6, "CONTINUOUS"}});
    return Section("TABLES", Table("LAYER", entries));
}

// A block whose group 62 is 4.
const TPairs BlockOfColour4 =
    Section("BLOCKS", TPairs{{0, "BLOCK"}, {2, "B"}, {62, "4"}, {0, "ENDBLK"}});

// The pens a run selects after its start pen for one LINE on layer with colour (no group 8 when
// layer is empty, no group 62 when colour is, a group 420 when trueColour is not): the line's pen,
// or nothing when it is not drawn.
std::vector<int> PensOfLine(const TPairs& before, const std::string& layer,
                            const std::string& colour, const std::string& trueColour = "") {
    TPairs groups;
    if (!layer.empty()) groups.push_back({8, layer});
    if (!colour.empty()) groups.push_back({62, colour});
    if (!trueColour.empty()) groups.push_back({420, trueColour});
    TRunHarness run;
    run.UseDxf(Drawing(before + Section("ENTITIES", Line(0, 0, 100, 100, groups))));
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
    const TPairs tables = LayerTables() + BlockOfColour4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> expected;
        if (c.pen != NotDrawn) expected.push_back(c.pen);
        EXPECT_EQ(PensOfLine(tables, c.layer, c.colour), expected);
    }
}

TEST(ColourResolution, ByBlockBeforeAnyBlockIsTheCurrentColour) {
    const TPairs header = Section("HEADER", {{9, "$CECOLOR"}, {62, "2"}});
    EXPECT_EQ(PensOfLine(header, "0", "0"), std::vector<int>{2});
    EXPECT_EQ(PensOfLine({}, "0", "0"), std::vector<int>{7});
}

// A true colour (420) is drawn in the pen nearest to it in RGB, whatever its 62 says, when the
// entity is shown at all; a colour nearer the black background than any pen is drawn white.
TEST(ColourResolution, TrueColourToTheNearestPen) {
    struct Case {
        const char* name;
        std::string layer;
        std::string colour;
        std::string trueColour;
        int pen;
    };
    const Case cases[] = {
        {"pure red", "0", "", "16711680", 1},               // 0xFF0000
        {"dark green", "0", "", "49152", 11},               // 0x00C000: (0, 191, 0)
        {"nearly blue", "0", "", "240", 5},                 // 0x0000F0: 15 from (0, 0, 255)
        {"mid grey", "0", "", "8421504", 8},                // 0x808080
        {"near black: white", "0", "", "1052688", 7},       // 0x101010
        {"dark grey: the grey pen", "0", "", "3158064", 0}, // 0x303030: 28 from (64, 64, 64)
        {"over its colour number", "0", "1", "16777215", 7},
        {"over by layer", "0", "256", "65535", 4},
        {"by block then true colour", "0", "0", "16776960", 2}, // 0xFFFF00
        {"a hidden entity stays hidden", "OFF", "256", "16711680", NotDrawn},
        {"out of range: ignored", "0", "5", "16777216", 5},
        {"negative: ignored", "0", "5", "-1", 5},
    };
    const TPairs tables = LayerTables() + BlockOfColour4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> expected;
        if (c.pen != NotDrawn) expected.push_back(c.pen);
        EXPECT_EQ(PensOfLine(tables, c.layer, c.colour, c.trueColour), expected);
    }
}

// A true colour inside a block definition is kept as its pen and replayed so.
TEST(ColourResolution, TrueColourInABlock) {
    TRunHarness run;
    run.UseDxf(Drawing(Section("BLOCKS", Block("T", 0, 0, Line(0, 0, 10, 10, {{420, "65280"}}))) +
                       Section("ENTITIES", Insert("T", 50, 50, 1, 1, 0, {{62, "1"}}))));
    run.Run(true);
    std::vector<int> pens = SelectedPens(run.Trace());
    pens.erase(pens.begin());
    EXPECT_EQ(pens, std::vector<int>{3});
}

} // namespace
