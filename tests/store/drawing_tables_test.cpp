// The drawing tables on their own: names kept once and by their first 30 characters, the edits
// of the layer added last, the entity range of the block being defined, the stored records.
#include "platform/headless/headless.h"
#include "store/drawing_tables.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Each test starts from a reset headless platform and freshly initialised stores, which TearDown
// releases again. Indices and counts therefore begin anew, and the literal ones expected below
// hold whatever ran before.
class DrawingTables : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::headless::Reset();
        InitStores(t, nullptr);
    }
    void TearDown() override { ReleaseStores(t); }

    // Takes exactly Length characters from the record, so it does not depend on a terminating
    // zero.
    std::string Name(std::int16_t index) {
        TNameRecord r;
        t.NameStore.Get(index, &r);
        return std::string(r.Characters, r.Length);
    }
    TEntityRecord Entity(std::int16_t index) {
        TEntityRecord r;
        t.EntityStore.Get(index, &r);
        return r;
    }
    TLayerRecord Layer(std::int16_t index) {
        TLayerRecord r;
        t.LayerStore.Get(index, &r);
        return r;
    }

    TDrawingTables t;
};

// Indices count from 1, so WALL gets 1 and the empty name 2. Case and trailing blanks are
// significant, and a failed search still overwrites the caller's index, here 99, with the store's
// count.
TEST_F(DrawingTables, EachNameIsKeptOnceExactly) {
    std::int16_t wall = InternName(t, "WALL");
    EXPECT_EQ(InternName(t, "WALL"), wall);
    EXPECT_EQ(t.NameStore.Count, 1);
    std::int16_t index = 99;
    EXPECT_FALSE(FindName(t, "wall", index));
    EXPECT_EQ(index, t.NameStore.Count) << "left where the search ended";
    EXPECT_FALSE(FindName(t, "WALL ", index));
    EXPECT_NE(InternName(t, ""), wall);
    EXPECT_EQ(InternName(t, ""), 2) << "the empty name is a name too";
}

// The 26 letters and 4 digits make exactly 30 characters. Every longer name here differs only
// after them, so each lookup succeeds only if storing and searching cut names alike.
TEST_F(DrawingTables, NamesCountByTheirFirst30Characters) {
    const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    std::int16_t index = InternName(t, thirty + "-first");
    EXPECT_EQ(Name(index), thirty);
    EXPECT_EQ(InternName(t, thirty + "-second"), index);
    EXPECT_EQ(InternName(t, thirty), index);
    EXPECT_NE(InternName(t, thirty.substr(0, 29)), index);

    AddLayer(t, thirty + "-layer", 5);
    // 256 means by layer: the result is the layer's 5, whereas 7, the block's colour, would show
    // that the layer was not found.
    double colour = 256;
    ResolveColour(t, thirty + "-entity", colour, 7);
    EXPECT_EQ(colour, 5);
    TBlockRecord b;
    b.NameIndex = InternName(t, thirty + "-block");
    AddBlock(t, b);
    std::int16_t block = 0;
    EXPECT_TRUE(FindBlock(t, thirty + "-insert", block));
    EXPECT_EQ(block, 1);
}

TEST_F(DrawingTables, EditsOfTheLastLayer) {
    SetLastLayerColour(t, 3); // no layer yet: nothing happens
    FreezeLastLayer(t);
    EXPECT_EQ(t.LayerStore.Count, 0);

    AddLayer(t, "A", 7.5);
    AddLayer(t, "B", 7);
    EXPECT_EQ(int(Layer(1).Colour), 8) << "rounded, halves away from zero";
    SetLastLayerColour(t, -2.5);
    EXPECT_EQ(int(Layer(2).Colour), -3);
    // Freezing replaces the colour, here -3, with -1, and that value is what makes the next colour
    // change have no effect.
    FreezeLastLayer(t);
    SetLastLayerColour(t, 5);
    EXPECT_EQ(int(Layer(2).Colour), -1) << "a frozen layer stays frozen";
    EXPECT_EQ(int(Layer(1).Colour), 8);
}

TEST_F(DrawingTables, ColoursResolvedByLayerAndByBlock) {
    double colour = 3.7;
    ResolveColour(t, "", colour, 5);
    EXPECT_EQ(colour, 3.7) << "a colour needing no resolution keeps its fraction";
    colour = 0.4; // rounds to by-block
    // The block's colour is handed over with its fraction, although the entity's own 0.4 was
    // rounded to choose this case.
    ResolveColour(t, "", colour, 4.5);
    EXPECT_EQ(colour, 4.5);
    colour = 0;
    ResolveColour(t, "", colour, 99);
    EXPECT_EQ(colour, 15) << "clamped";
}

// Entity records keep their parameters and intern their names.
TEST_F(DrawingTables, StoredEntities) {
    // The two names treat emptiness differently: an empty text name is stored as index 0, which no
    // name has, while an empty last name is interned like any other.
    EXPECT_EQ(StoreEntity(t, KindArc, {1, 2, 3, 4, 5, 6, 7, 8, 0}, {}, "B"), 1);
    EXPECT_EQ(StoreEntity(t, KindLine, {1, 2, 3, 4, 5}, "T", ""), 2);
    TEntityRecord arc = Entity(1);
    EXPECT_EQ(arc.Kind, KindArc);
    EXPECT_EQ(double(arc.P8), 8);
    EXPECT_EQ(int(arc.TextIndex), 0) << "no text name";
    EXPECT_EQ(Name(arc.NameIndex), "B");
    TEntityRecord line = Entity(2);
    EXPECT_EQ(Name(line.TextIndex), "T");
    EXPECT_EQ(Name(line.NameIndex), "");
}

} // namespace
