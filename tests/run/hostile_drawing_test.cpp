// Drawings made to hurt, read through whole runs: lines far longer than a line buffer, numbers
// beyond what the reader or a stored record holds, colour numbers of no colour, blocks nested
// past the insertion depth and scales that collapse or explode a block. Each run must end as
// usual and draw exactly what the rules give. Drawings are shown one unit a pixel, y upwards:
// (x, y) lands on pixel (x, 400 - y).
#include "dxf/draw_session.h"
#include "dxf/insert_budget.h"
#include "tests/support/drawn_calls.h"
#include "tests/support/dxf_builder.h"

#include <gtest/gtest.h>

namespace {

using namespace run_test;
using Lines = std::vector<std::string>;

constexpr std::size_t HugeLine = 100'000;
const std::string Huge = "1e50";     // past the largest 6-byte real, about 1.7e38
const std::string Colossal = "1e30"; // no colour number, no 16-bit integer

// A small insertion budget for the runs of one test.
struct TInsertBudgetForTest {
    explicit TInsertBudgetForTest(std::int64_t records) { SetInsertBudgetForTests(records); }
    ~TInsertBudgetForTest() { SetInsertBudgetForTests(-1); }
};

struct TRun {
    Lines calls;
    Lines messages;
    std::vector<UINT> beeps;
};

TRun Draw(const std::string& dxf) {
    TRunHarness run;
    run.UseDxf(dxf);
    run.Run(true);
    return {Calls(run.Trace()), run.Messages(), run.Beeps()};
}

TRun DrawSections(const TPairs& sections) {
    return Draw(Drawing(Section("HEADER", PixelExtents()) + sections));
}

// A run that ended as every good run does: no message, the one beep.
void ExpectQuietEnd(const TRun& run) {
    EXPECT_EQ(run.messages, Lines{});
    EXPECT_EQ(run.beeps, std::vector<UINT>{1000});
}

// A name, a comment and a code line of 100,000 characters: each keeps its first 255 and the line
// after it is read as its own. The layer is found by the first 30 characters of its name.
TEST(HostileDrawing, LinesOfAHundredThousandCharacters) {
    const std::string layer = "WALLS" + std::string(HugeLine, 'w');
    std::string dxf = Dxf(Section("HEADER", PixelExtents()) + LayerTable({{layer, 1}}) +
                          TPairs{{0, "SECTION"}, {2, "ENTITIES"}});
    dxf += Dxf({{999, std::string(HugeLine, 'c')}});
    dxf += Dxf(Line(10, 10, 20, 10, {{8, layer}, {62, "256"}}));
    // The code of a group written with 100,000 blanks after it.
    dxf += Dxf({{0, "LINE"}}) + TextLines({" 10" + std::string(HugeLine, ' '), "30"}) +
           Dxf({{20, "10"}, {11, "40"}, {21, "10"}, {0, "ENDSEC"}, {0, "EOF"}});
    TRun run = Draw(dxf);
    EXPECT_EQ(run.calls, Stroke(1, 10, 390, 20, 390) + Stroke(7, 30, 390, 40, 390));
    ExpectQuietEnd(run);
}

// An exponent is a number only within -63 ... 63; past it the value is not a number (-1), and a
// code line past it is a structure error that ends the run after what was drawn.
TEST(HostileDrawing, ExponentsPastSixtyThree) {
    struct Case {
        const char* value;
        int pixelX;
    };
    const Case cases[] = {{"1E63", 32767}, {"1E64", -1}, {"1e+064", -1},
                          {"-1e-64", -1},  {"1e-63", 0}, {"5e-1", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        TRun run = DrawSections(
            Section("ENTITIES",
                    Line(100, 100, 0, 100) +
                        TPairs{{0, "LINE"}, {10, "100"}, {20, "100"}, {11, c.value}, {21, "100"}}));
        EXPECT_EQ(run.calls, Stroke(7, 100, 300, 0, 300) + Stroke(7, 100, 300, c.pixelX, 300));
        ExpectQuietEnd(run);
    }
    std::string cut = Dxf(Section("HEADER", PixelExtents()) +
                          TPairs{{0, "SECTION"}, {2, "ENTITIES"}} + Line(100, 100, 0, 100)) +
                      TextLines({"1E64", "LINE"}) + Dxf(Line(0, 0, 10, 10));
    TRun run = Draw(cut);
    EXPECT_EQ(run.calls, Stroke(7, 100, 300, 0, 300));
    EXPECT_EQ(run.messages, Lines{"Invalid File Structure"});
}

// 1e50 as a coordinate, a radius and a scale draws at the edge of the 16-bit plane; stored in a
// block, the value is saturated to the largest 6-byte real, which maps to the same edge.
TEST(HostileDrawing, RealsPastTheSixByteRangeDrawAtTheEdge) {
    const TPairs unit = Block("UNIT", 0, 0, Line(0, 0, 1, 1));
    const TPairs entities =
        TPairs{{0, "LINE"}, {10, "0"}, {20, "0"}, {11, Huge}, {21, Huge}} +
        TPairs{{0, "CIRCLE"}, {10, "320"}, {20, "200"}, {40, Huge}} +
        TPairs{{0, "INSERT"}, {2, "UNIT"}, {10, "320"}, {20, "200"}, {41, Huge}, {42, "-" + Huge}};
    TRun direct = DrawSections(Section("BLOCKS", unit) + Section("ENTITIES", entities));
    TRun stored = DrawSections(Section("BLOCKS", unit + Block("HUGE", 0, 0, entities)) +
                               Section("ENTITIES", Insert("HUGE", 0, 0)));
    ASSERT_GE(direct.calls.size(), 3u);
    EXPECT_EQ(Lines(direct.calls.begin(), direct.calls.begin() + 3),
              Stroke(7, 0, 400, 32767, -32768));
    EXPECT_EQ(direct.calls.back(), "LINETO 32767 32767"); // the unit line, mirrored in y
    EXPECT_EQ(stored.calls, direct.calls);
    ExpectQuietEnd(direct);
    ExpectQuietEnd(stored);
}

// A colour number of 1e30 anywhere it can be given saturates and takes the last slot, 15;
// -1e30 hides what it colours.
TEST(HostileDrawing, ColourNumbersOfTenToTheThirty) {
    const TPairs line = Line(10, 10, 20, 10);
    const TPairs byBlock = Line(10, 10, 20, 10, {{62, "0"}});
    struct Case {
        const char* name;
        TPairs sections;
        Lines calls;
    };
    const Case cases[] = {
        {"entity", Section("ENTITIES", Line(10, 10, 20, 10, {{62, Colossal}})),
         Stroke(15, 10, 390, 20, 390)},
        {"entity, negative", Section("ENTITIES", Line(10, 10, 20, 10, {{62, "-" + Colossal}})), {}},
        {"layer",
         Section("TABLES", TPairs{{0, "TABLE"},
                                  {2, "LAYER"},
                                  {0, "LAYER"},
                                  {2, "BIG"},
                                  {62, Colossal},
                                  {0, "ENDTAB"}}) +
             Section("ENTITIES", Line(10, 10, 20, 10, {{8, "BIG"}, {62, "256"}})),
         Stroke(15, 10, 390, 20, 390)},
        {"current colour",
         Section("HEADER", TPairs{{9, "$CECOLOR"}, {62, Colossal}}) + Section("ENTITIES", line),
         Stroke(15, 10, 390, 20, 390)},
        // A block's own colour counts once its ENDBLK is read: for by-block entities after it.
        {"block",
         Section("BLOCKS", TPairs{{0, "BLOCK"}, {2, "B"}, {62, Colossal}, {10, "0"}, {20, "0"}} +
                               TPairs{{0, "ENDBLK"}}) +
             Section("ENTITIES", byBlock),
         Stroke(15, 10, 390, 20, 390)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRun run = DrawSections(c.sections);
        EXPECT_EQ(run.calls, c.calls);
        ExpectQuietEnd(run);
    }
}

// B1 inserts B2, which inserts B3 ... down to B25, each with a line of its own at y = its depth:
// the lines of the first 20 levels are drawn, and nothing deeper.
TEST(HostileDrawing, BlocksNestedTwentyFiveDeep) {
    constexpr int Depth = 25;
    constexpr int DrawnLevels = 20;
    TPairs blocks;
    for (int k = 1; k <= Depth; ++k) {
        TPairs entities = Line(0, k, 10, k);
        if (k < Depth) entities = entities + Insert("B" + std::to_string(k + 1), 0, 0);
        blocks = blocks + Block("B" + std::to_string(k), 0, 0, entities);
    }
    TRun run = DrawSections(Section("BLOCKS", blocks) +
                            Section("ENTITIES", Insert("B1", 100, 100) + Line(0, 0, 5, 0)));
    Lines expected;
    for (int k = 1; k <= DrawnLevels; ++k)
        expected = expected + Stroke(7, 100, 300 - k, 110, 300 - k);
    EXPECT_EQ(run.calls, expected + Stroke(7, 0, 400, 5, 400));
    ExpectQuietEnd(run);
}

// Blocks that insert each other several times multiply: three inserts a level over twenty levels
// would draw 3^20 lines. Insertions stop when the run's budget is spent (here a million records,
// not the program's half a billion), whatever comes after them is drawn as ever, and the run ends
// saying that the drawing was cut short.
TEST(HostileDrawing, InsertionsThatMultiplyStopAtTheirBudget) {
    constexpr int Depth = 20;
    TPairs blocks;
    for (int k = 1; k <= Depth; ++k) {
        TPairs entities = Line(0, k, 10, k);
        if (k < Depth)
            for (int copy = 0; copy < 3; ++copy)
                entities = entities + Insert("B" + std::to_string(k + 1), 0, 0);
        blocks = blocks + Block("B" + std::to_string(k), 0, 0, entities);
    }
    TInsertBudgetForTest budget(1 << 20);
    TRun run = DrawSections(Section("BLOCKS", blocks) +
                            Section("ENTITIES", Insert("B1", 100, 100) + Line(0, 0, 5, 0)));
    const int lines = Count(run.calls, "PEN 7");
    EXPECT_GT(lines, 100000);
    EXPECT_LT(lines, 1 << 20);
    EXPECT_EQ(Lines(run.calls.end() - 3, run.calls.end()), Stroke(7, 0, 400, 5, 400));
    EXPECT_EQ(run.messages, Lines{"Drawing cut short"});
    EXPECT_EQ(run.beeps, std::vector<UINT>{1000});

    // The measuring pass of a fitted run ends at the same budget, its box that of what it drew:
    // the first levels' lines from x = 100 to 110, and the line at the origin.
    TRunHarness measured;
    const std::string path =
        measured.UseDxf(Drawing(Section("BLOCKS", blocks) +
                                Section("ENTITIES", Insert("B1", 100, 100) + Line(0, 0, 5, 0))));
    TWorldBox box;
    ASSERT_TRUE(MeasureDxf(path.c_str(), box));
    EXPECT_EQ(box.Left, 0);
    EXPECT_EQ(box.Right, 110);
}

// A scale of 0 folds the block onto its insertion point; 1e30 throws it to the edge of the plane,
// and 1e30 twenty times over (a block inserting itself so scaled) leaves the range of a double:
// the run still ends, with every level drawn.
TEST(HostileDrawing, InsertsScaledByZeroAndByTenToTheThirty) {
    const TPairs block = Block("U", 0, 0, Line(0, 0, 10, 10) + Point(5, 5));
    struct Case {
        const char* scale;
        Lines calls;
    };
    const Case cases[] = {
        {"0", Stroke(7, 100, 300, 100, 300) + Lines{"PEN 7", "MOVETO 97 300", "LINETO 103 300",
                                                    "MOVETO 100 297", "LINETO 100 303"}},
        {"1e30", Stroke(7, 100, 300, 32767, -32768) +
                     Lines{"PEN 7", "MOVETO 32764 -32768", "LINETO 32767 -32768",
                           "MOVETO 32767 -32768", "LINETO 32767 -32765"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        TRun run =
            DrawSections(Section("BLOCKS", block) + Section("ENTITIES", TPairs{{0, "INSERT"},
                                                                               {2, "U"},
                                                                               {10, "100"},
                                                                               {20, "100"},
                                                                               {41, c.scale},
                                                                               {42, c.scale}}));
        EXPECT_EQ(run.calls, c.calls);
        ExpectQuietEnd(run);
    }
    TRun exploding = DrawSections(Section("BLOCKS", Block("SELF", 0, 0,
                                                          TPairs{{0, "INSERT"},
                                                                 {2, "SELF"},
                                                                 {10, "1"},
                                                                 {20, "1"},
                                                                 {41, Colossal},
                                                                 {42, Colossal},
                                                                 {50, "30"}} +
                                                              Line(0, 0, 1, 1))) +
                                  Section("ENTITIES", Insert("SELF", 100, 100, 1e30, 1e30)));
    EXPECT_EQ(Count(exploding.calls, "PEN 7"), 20);
    ExpectQuietEnd(exploding);
}

} // namespace
