// The drawing tables on their own: names kept once and by their first 30 characters, the edits
// of the layer added last, the entity range of the block being defined, the stored records.
#include "platform/headless/headless.h"
#include "store/drawing_tables.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class DrawingTables : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::headless::Reset();
        InitStores(t, nullptr);
    }
    void TearDown() override { ReleaseStores(t); }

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

TEST_F(DrawingTables, NamesCountByTheirFirst30Characters) {
    const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    std::int16_t index = InternName(t, thirty + "-first");
    EXPECT_EQ(Name(index), thirty);
    EXPECT_EQ(InternName(t, thirty + "-second"), index);
    EXPECT_EQ(InternName(t, thirty), index);
    EXPECT_NE(InternName(t, thirty.substr(0, 29)), index);

    AddLayer(t, thirty + "-layer", 5);
    double colour = 256;
    ResolveColour(t, thirty + "-entity", colour);
    EXPECT_EQ(colour, 5);
    BeginBlock(t, thirty + "-block");
    EndBlock(t, 0, 0, 7);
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
    FreezeLastLayer(t);
    SetLastLayerColour(t, 5);
    EXPECT_EQ(int(Layer(2).Colour), -1) << "a frozen layer stays frozen";
    EXPECT_EQ(int(Layer(1).Colour), 8);
}

TEST_F(DrawingTables, AColourNeedingNoResolutionKeepsItsFraction) {
    double colour = 3.7;
    ResolveColour(t, "", colour);
    EXPECT_EQ(colour, 3.7);
}

// Stored entities widen the range of the open block; outside a block they belong to none.
TEST_F(DrawingTables, StoredEntitiesAndTheBlockRange) {
    t.BlockName = {};
    StoreLine(t, 1, 2, 3, 4, 5); // before any block
    BeginBlock(t, "B");
    EXPECT_EQ(int(t.CurrentBlock.First), 0);
    t.BlockName.Text[0] = 'B';
    t.BlockName.Length = 1;
    StorePoint(t, 1, 1, 2);
    EXPECT_EQ(int(t.CurrentBlock.First), 2);
    EXPECT_EQ(int(t.CurrentBlock.Last), 2);
    StoreArc(t, 1, 2, 3, 4, 5, 6, 7, 8);
    StoreSolid(t, 1, 2, 3, 4, 5, 6, 7, 8, 9);
    StoreInsert(t, "INNER", 1, 2, 3, 4, 5, 6);
    EXPECT_EQ(int(t.CurrentBlock.First), 2);
    EXPECT_EQ(int(t.CurrentBlock.Last), 5);
    TBlockRecord stored;
    t.BlockStore.Get(1, &stored);
    EXPECT_EQ(int(stored.Last), 0) << "the block's record is complete only after EndBlock";
    EndBlock(t, 10, 20, 4.5);
    t.BlockStore.Get(1, &stored);
    EXPECT_EQ(int(stored.First), 2);
    EXPECT_EQ(int(stored.Last), 5);
    EXPECT_EQ(int(stored.Colour), 5);
    EXPECT_EQ(double(stored.BaseX), 10);

    struct Expected {
        std::uint8_t kind;
        double p[EntityParameterCount];
        const char* name;
    };
    const Expected expected[] = {
        {KindLine, {1, 2, 3, 4, 5, 0, 0, 0, 0}, ""},
        {KindPoint, {1, 1, 2, 0, 0, 0, 0, 0, 0}, "B"},
        {KindArc, {1, 2, 3, 4, 5, 6, 7, 8, 0}, "B"},
        {KindSolid, {1, 2, 3, 4, 5, 6, 7, 8, 9}, "B"},
        {KindInsert, {1, 2, 3, 4, 5, 6, 0, 0, 0}, "INNER"},
    };
    ASSERT_EQ(t.EntityStore.Count, 5);
    for (std::int16_t i = 1; i <= 5; ++i) {
        const Expected& e = expected[i - 1];
        TEntityRecord r = Entity(i);
        EXPECT_EQ(r.Kind, e.kind) << i;
        const Real48* p[] = {&r.P1, &r.P2, &r.P3, &r.P4, &r.P5, &r.P6, &r.P7, &r.P8, &r.P9};
        for (int k = 0; k < EntityParameterCount; ++k)
            EXPECT_EQ(double(*p[k]), e.p[k]) << i << " P" << k + 1;
        EXPECT_EQ(int(r.TextIndex), 0) << i;
        EXPECT_EQ(Name(r.NameIndex), e.name) << i;
    }
}

} // namespace
