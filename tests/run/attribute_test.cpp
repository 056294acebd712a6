// ATTRIB and ATTDEF: an attribute is drawn as the TEXT of the same groups would be, except that
// its vertical alignment is group 74 (its 73 is a field length), an invisible one (70 bit 1)
// shows nothing, and a definition shows its tag where it stands alone but, inside a block, only
// its value and only when it is constant (70 bit 2). The font is one glyph: A.
#include "tests/support/drawn_calls.h"
#include "tests/support/dxf_builder.h"

#include <gtest/gtest.h>

namespace {

using namespace run_test;
using Lines = std::vector<std::string>;

Lines Drawn(const TPairs& blocks, const TPairs& entities) {
    TRunHarness run;
    run.UseFont(FontFile({{'A', {{1, 10}}}}));
    run.UseDxf(Drawing(Section("HEADER", PixelExtents()) + Section("BLOCKS", blocks) +
                       Section("ENTITIES", entities)));
    run.Run(true);
    EXPECT_TRUE(run.Messages().empty());
    return Only(Calls(run.Trace()), {"PEN", "MOVETO", "LINETO", "POLYGON"});
}

// A text "AA" 20 high at (100, 100), right-aligned to (200, 100) and vertically centred.
const TPairs Placed = {{10, "100"}, {20, "100"}, {30, "0"},  {40, "20"},
                       {72, "2"},   {11, "200"}, {21, "100"}};
const TPairs Centred = {{73, "2"}};
const TPairs AttributeCentred = {{74, "2"}, {73, "12"}};

TPairs Attribute(const char* kind, const TPairs& groups) {
    return TPairs{{0, kind}} + groups;
}

const TPairs LineB = Block("B", 0, 0, Line(0, 0, 10, 0));

struct TCase {
    const char* name;
    TPairs blocks;
    TPairs entities;
    TPairs sameAs; // the entities that draw the same
};

void PrintTo(const TCase& c, std::ostream* os) {
    *os << c.name;
}

class Attributes : public testing::TestWithParam<TCase> {};

TEST_P(Attributes, DrawAsTheirText) {
    const TCase& c = GetParam();
    const Lines expected = Drawn(c.blocks, c.sameAs);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(Drawn(c.blocks, c.entities), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Attributes,
    testing::Values(
        TCase{"AttributeShowsItsValue",
              {},
              Attribute("ATTRIB", Placed + AttributeCentred + TPairs{{1, "AA"}, {2, "TAG"}}),
              Text(Placed + Centred + TPairs{{1, "AA"}})},
        TCase{"InvisibleAttributeShowsNothing",
              {},
              Attribute("ATTRIB", Placed + TPairs{{1, "AA"}, {70, "1"}}) + Line(0, 0, 10, 0),
              Line(0, 0, 10, 0)},
        // An INSERT with attributes: the block, then each ATTRIB, where the file puts it.
        TCase{"InsertCarriesItsAttributes", LineB,
              Insert("B", 50, 50, 1, 1, 0, {{66, "1"}}) +
                  Attribute("ATTRIB", Placed + TPairs{{1, "AA"}, {2, "T"}}) + TPairs{{0, "SEQEND"}},
              Insert("B", 50, 50) + Text(Placed + TPairs{{1, "AA"}})},
        TCase{"DefinitionAloneShowsItsTag",
              {},
              Attribute("ATTDEF", Placed + TPairs{{1, "value"}, {2, "AA"}, {3, "prompt"}}),
              Text(Placed + TPairs{{1, "AA"}})},
        TCase{"DefinitionInABlockShowsNothing",
              Block("A", 0, 0,
                    Line(0, 0, 10, 0) + Attribute("ATTDEF", Placed + TPairs{{1, "v"}, {2, "AA"}})) +
                  LineB,
              Insert("A", 0, 0), Insert("B", 0, 0)},
        // In its block's coordinates, moved with the insert as the block's TEXT would be.
        TCase{
            "ConstantDefinitionInABlockShowsItsValue",
            Block("A", 0, 0, Attribute("ATTDEF", Placed + TPairs{{1, "AA"}, {2, "T"}, {70, "2"}})) +
                Block("C", 0, 0, Text(Placed + TPairs{{1, "AA"}})),
            Insert("A", 30, -40), Insert("C", 30, -40)},
        // A multi-line attribute carries an MTEXT after group 101: its groups move nothing.
        TCase{"EmbeddedTextIsNotRead",
              {},
              Attribute("ATTRIB", Placed + TPairs{{1, "AA"},
                                                  {101, "Embedded Object"},
                                                  {10, "300"},
                                                  {40, "50"},
                                                  {1, "other"}}),
              Text(Placed + TPairs{{1, "AA"}})}));

} // namespace
