// Sections, header variables and tables as a run reads them, seen in what the entities after
// them draw on the 640 x 400 window: the view that the extents set, the current colour, the
// layers that a table defines.
#include "tests/support/drawn_calls.h"
#include "tests/support/dxf_builder.h"

#include <gtest/gtest.h>

namespace {

using namespace run_test;
using Lines = std::vector<std::string>;
struct TDrawn {
    Lines segments;
    std::vector<int> pens; // the run's start pen left out
    Lines messages;
};

TDrawn Draw(const TPairs& pairs) {
    TRunHarness run;
    run.UseDxf(Drawing(pairs));
    run.Run(true);
    std::vector<int> pens = SelectedPens(run.Trace());
    if (!pens.empty()) pens.erase(pens.begin());
    return {Segments(run.Trace()), pens, run.Messages()};
}

const TPairs CornerToCorner = Line(0, 0, 100, 100);

TEST(Sections, OnlyAnEntitiesSectionDrawsInTheDefaults) {
    TDrawn d =
        Draw(Section("ENTITIES", CornerToCorner + Line(0, 0, 50, 25, {{8, "0"}, {62, "256"}})));
    EXPECT_EQ(d.segments, (Lines{"0,0 640,400", "0,0 320,100"}));
    EXPECT_EQ(d.pens, (std::vector<int>{7, 15}));
}

TEST(Sections, HeaderExtentsSetTheView) {
    struct Case {
        const char* name;
        TPairs header;
        TPairs line;
        const char* segment;
    };
    const TPairs extMin = {{9, "$EXTMIN"}, {10, "0"}, {20, "0"}, {30, "0"}};
    const TPairs extMax = {{9, "$EXTMAX"}, {10, "200"}, {20, "100"}, {30, "0"}};
    const Case cases[] = {
        {"both", extMin + extMax, Line(0, 0, 200, 100), "0,400 640,0"},
        {"both, the centre", extMin + extMax, Line(100, 50, 200, 100), "320,200 640,0"},
        {"only EXTMAX",
         {{9, "$EXTMAX"}, {10, "300"}, {20, "200"}},
         Line(0, 200, 150, 100),
         "0,0 320,400"},
        {"only EXTMIN",
         {{9, "$EXTMIN"}, {10, "-100"}, {20, "-100"}},
         Line(-100, -100, 100, 0),
         "0,400 640,0"},
        {"minimum above maximum mirrors",
         {{9, "$EXTMIN"}, {10, "100"}, {20, "100"}, {9, "$EXTMAX"}, {10, "0"}, {20, "0"}},
         CornerToCorner,
         "640,0 0,400"},
        {"EXTMAX without coordinates", {{9, "$EXTMAX"}}, CornerToCorner, "0,0 640,400"},
        {"EXTMAX with its x alone", {{9, "$EXTMAX"}, {10, "200"}}, CornerToCorner, "0,0 320,400"},
        {"other variables are skipped",
         {{9, "$LIMMAX"}, {10, "200"}, {20, "200"}},
         CornerToCorner,
         "0,0 640,400"},
    };
    for (const Case& c : cases) {
        TDrawn d = Draw(Section("HEADER", c.header) + Section("ENTITIES", c.line));
        EXPECT_EQ(d.segments, Lines{c.segment}) << c.name;
        EXPECT_TRUE(d.messages.empty()) << c.name;
    }
}

TEST(Sections, CurrentColourIsTheColourOfEntitiesWithoutGroup62) {
    TDrawn d = Draw(Section("HEADER", {{9, "$CECOLOR"}, {62, "3"}}) +
                    Section("ENTITIES", CornerToCorner + Line(0, 0, 1, 1, {{62, "5"}})));
    EXPECT_EQ(d.pens, (std::vector<int>{3, 5}));
}

// A code line that is not a number right after a header coordinate is passed on, so that it is
// reported like any other; so is the end of the file met there.
TEST(Sections, ABadCodeLineAfterAHeaderCoordinateIsReported) {
    const std::string start = Dxf({{0, "SECTION"}, {2, "HEADER"}, {9, "$EXTMAX"}, {10, "200"}});
    for (const std::string& text :
         {start + TextLines({"twenty", "100"}) + Dxf({{0, "ENDSEC"}, {0, "EOF"}}),
          start + TextLines({""})}) {
        TRunHarness run;
        run.UseDxf(text);
        run.Run(true);
        EXPECT_EQ(run.Messages(), Lines{"Invalid File Structure"}) << text;
    }
}

// Tables of other types are skipped: LTYPE and its kin entry by entry up to their ENDTAB, a type
// not known at all as a whole; the second LAYER table is read.
TEST(Sections, OtherTablesAreSkipped) {
    const TPairs layers = Section("TABLES", Table("LAYER", LayerEntry("A", {{62, "1"}})) +
                                                Table("APPID", LayerEntry("B", {{62, "5"}})) +
                                                Table("LTYPE", LayerEntry("B", {{62, "6"}})) +
                                                Table("LAYER", LayerEntry("B", {{62, "2"}})));
    TDrawn d = Draw(layers + Section("ENTITIES", Line(0, 0, 1, 1, {{8, "A"}, {62, "256"}}) +
                                                     Line(0, 0, 1, 1, {{8, "B"}, {62, "256"}})));
    EXPECT_EQ(d.pens, (std::vector<int>{1, 2}));
}

TEST(Sections, UnknownSectionsAndSectionsLeftOpen) {
    // Between sections only SECTION and EOF count: a LINE of an unknown section is not drawn.
    EXPECT_TRUE(
        Draw(Section("CLASSES", Line(0, 0, 1, 1)) + Section("ENTITIES", {})).segments.empty());
    // A HEADER without its ENDSEC takes in the ENTITIES section after it, up to that one's ENDSEC.
    TDrawn open = Draw(TPairs{{0, "SECTION"}, {2, "HEADER"}} +
                       Section("ENTITIES", Line(0, 0, 1, 1)) + Section("ENTITIES", CornerToCorner));
    EXPECT_EQ(open.segments, Lines{"0,0 640,400"});
}

// Each header value, layer and flag counts from where it is read: entities before a LAYER table
// stay unresolved, and those before the HEADER are drawn in the default view.
TEST(Sections, SectionsInAnotherOrder) {
    const TPairs onWalls = Line(0, 0, 100, 100, {{8, "WALLS"}, {62, "256"}});
    TDrawn d = Draw(
        Section("ENTITIES", onWalls) +
        Section("TABLES", Table("LAYER", LayerEntry("WALLS", {{62, "3"}}))) +
        Section("HEADER",
                {{9, "$EXTMIN"}, {10, "0"}, {20, "0"}, {9, "$EXTMAX"}, {10, "200"}, {20, "100"}}) +
        Section("ENTITIES", onWalls));
    EXPECT_EQ(d.segments, (Lines{"0,0 640,400", "0,400 320,0"}));
    EXPECT_EQ(d.pens, (std::vector<int>{15, 3}));
}

} // namespace
