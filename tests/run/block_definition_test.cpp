// What the run keeps of block definitions, read from the stores of a run state that is driven
// pair by pair: entities stored relative to the base point and not drawn, the block records, and
// the sections that store nothing.
#include "dxf/draw_session.h"
#include "platform/gdi/metafile_dump.h"
#include "tests/support/run_harness.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace run_test;

TLineText LineOf(std::string_view text) {
    TLineText line;
    line.Length = std::uint8_t(text.size());
    std::copy(text.begin(), text.end(), line.Text);
    return line;
}

TLineText WithoutBlanks(std::string_view text) {
    std::string kept;
    for (char c : text)
        if (c != ' ') kept += c;
    return LineOf(kept);
}

// A run state with its stores, whose drawing goes into a metafile of its own: its records are
// what the pairs drew.
class DrivenStates : public ::testing::Test {
  protected:
    void SetUp() override {
        run.Window().WindowDC = CreateMetaFile((run.Folder() / "drawn.wmf").c_str());
        session = std::make_unique<TDrawSession>(run.Window(), false);
        session->View.ClientWidth = 640;
        session->View.ClientHeight = 400;
        InitStores(session->Tables, run.Window().Hwnd);
        PickOutput(*session);
    }
    void TearDown() override {
        ReleaseStores(session->Tables);
        // A test that never looked at what was drawn leaves its metafile open: close it, so
        // that the tests after it in the same process start with no DC alive.
        if (run.Window().WindowDC) DeleteMetaFile(CloseMetaFile(run.Window().WindowDC));
    }

    // Each pair as the reader leaves it, dispatched again while a state passes it on.
    void Feed(const std::vector<TPair>& pairs) {
        TDrawSession& s = *session;
        for (const auto& [code, value] : pairs) {
            s.Reader.RawLine = LineOf(value);
            s.Reader.ValueText = WithoutBlanks(value);
            s.Reader.GroupCode = code;
            s.Reader.GroupValue = StrToReal(s.Reader.ValueText.View());
            do {
                s.Run.PairInHand = false;
                DispatchPair(s);
            } while (s.Run.PairInHand);
        }
    }

    std::vector<std::string> Drawn() {
        DeleteMetaFile(CloseMetaFile(run.Window().WindowDC));
        run.Window().WindowDC = nullptr;
        std::vector<std::string> records =
            platform::gdi::MetafileTrace((run.Folder() / "drawn.wmf").c_str());
        records.pop_back(); // EOF
        return records;
    }

    TEntityRecord Entity(int index) {
        TEntityRecord r;
        session->Tables.EntityStore.Get(std::int16_t(index), &r);
        return r;
    }
    TBlockRecord Block(int index) {
        TBlockRecord r;
        session->Tables.BlockStore.Get(std::int16_t(index), &r);
        return r;
    }
    std::string Name(int index) {
        TNameRecord r;
        session->Tables.NameStore.Get(std::int16_t(index), &r);
        return std::string(r.Characters, r.Length);
    }

    TRunHarness run;
    std::unique_ptr<TDrawSession> session;
};

// The parameters of a record, P1 ... P9.
std::vector<double> Parameters(const TEntityRecord& r) {
    return {r.P1, r.P2, r.P3, r.P4, r.P5, r.P6, r.P7, r.P8, r.P9};
}

const std::vector<TPair> WallsLayer = {{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"},
                                       {2, "LAYER"},   {0, "LAYER"},  {2, "WALLS"},
                                       {62, "3"},      {0, "ENDTAB"}, {0, "ENDSEC"}};

TEST_F(DrivenStates, BlockEntitiesAreStoredRelativeToTheBasePointAndNotDrawn) {
    Feed(WallsLayer);
    Feed({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"},  {8, "0"},      {2, "DOOR"},  {70, "0"},
          {10, "2"},      {20, "1"},     {30, "0"},     {0, "LINE"},   {8, "WALLS"}, {62, "256"},
          {10, "0"},      {20, "0"},     {11, "10"},    {21, "5"},     {0, "POINT"}, {10, "3"},
          {20, "3"},      {0, "CIRCLE"}, {10, "5"},     {20, "5"},     {40, "2"},    {0, "ARC"},
          {10, "5"},      {20, "5"},     {40, "2"},     {50, "350"},   {51, "10"},   {0, "SOLID"},
          {10, "2"},      {20, "1"},     {11, "4"},     {21, "1"},     {12, "2"},    {22, "3"},
          {13, "4"},      {23, "3"},     {0, "3DFACE"}, {10, "2"},     {20, "1"},    {11, "4"},
          {21, "1"},      {12, "4"},     {22, "3"},     {0, "ENDBLK"}, {0, "ENDSEC"}});
    ASSERT_EQ(session->Tables.EntityStore.Count, 8);
    struct Expected {
        int kind;
        std::vector<double> parameters;
    };
    const Expected expected[] = {
        {KindLine, {-2, -1, 8, 4, 3, 0, 0, 0, 0}},
        {KindPoint, {1, 2, 7, 0, 0, 0, 0, 0, 0}},
        {KindArc, {3, 4, 2, 2, 0, 360, 0, 7, 0}},
        {KindArc, {3, 4, 2, 2, 350, 10, 0, 7, 0}},
        {KindSolid, {0, 0, 2, 0, 0, 2, 2, 2, 7}},
        // the face's three edges; its fourth corner, never given, is not moved into being
        {KindLine, {0, 0, 2, 0, 7, 0, 0, 0, 0}},
        {KindLine, {2, 0, 2, 2, 7, 0, 0, 0, 0}},
        {KindLine, {2, 2, 0, 0, 7, 0, 0, 0, 0}},
    };
    for (int i = 1; i <= 8; ++i) {
        TEntityRecord r = Entity(i);
        EXPECT_EQ(r.Kind, expected[i - 1].kind) << i;
        EXPECT_EQ(Parameters(r), expected[i - 1].parameters) << i;
        EXPECT_EQ(int(r.TextIndex), 0) << i;
        EXPECT_EQ(Name(r.NameIndex), "DOOR") << i;
    }
    ASSERT_EQ(session->Tables.BlockStore.Count, 1);
    TBlockRecord door = Block(1);
    EXPECT_EQ(Name(door.NameIndex), "DOOR");
    EXPECT_EQ(int(door.Colour), 7);
    EXPECT_EQ(double(door.BaseX), 2);
    EXPECT_EQ(double(door.BaseY), 1);
    EXPECT_EQ(int(door.First), 1);
    EXPECT_EQ(int(door.Last), 8);
    EXPECT_EQ(session->Run.Block.BaseX, 0);
    EXPECT_EQ(session->Run.Block.BaseY, 0);
    EXPECT_FALSE(session->Run.Block.Open);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(DrivenStates, BlockRecordsOfEmptyAndRepeatedBlocks) {
    Feed({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "A"},     {62, "4"}, {0, "ENDBLK"},
          {0, "BLOCK"},   {2, "B"},      {0, "LINE"},  {10, "0"},    {20, "0"}, {11, "1"},
          {21, "1"},      {0, "LINE"},   {10, "0"},    {20, "0"},    {11, "2"}, {21, "2"},
          {0, "ENDBLK"},  {0, "BLOCK"},  {2, "A"},     {0, "POINT"}, {10, "0"}, {20, "0"},
          {0, "ENDBLK"},  {0, "ENDSEC"}});
    ASSERT_EQ(session->Tables.BlockStore.Count, 3);
    struct Expected {
        const char* name;
        int colour, first, last;
    };
    const Expected expected[] = {{"A", 4, 0, 0}, {"B", 7, 1, 2}, {"A", 7, 3, 3}};
    for (int i = 1; i <= 3; ++i) {
        TBlockRecord b = Block(i);
        EXPECT_EQ(Name(b.NameIndex), expected[i - 1].name) << i;
        EXPECT_EQ(int(b.Colour), expected[i - 1].colour) << i;
        EXPECT_EQ(int(b.First), expected[i - 1].first) << i;
        EXPECT_EQ(int(b.Last), expected[i - 1].last) << i;
    }
    std::int16_t found;
    ASSERT_TRUE(FindBlock(session->Tables, "A", found));
    EXPECT_EQ(found, 1) << "the first block of a name";
    EXPECT_FALSE(FindBlock(session->Tables, "a", found));
}

// A by-block colour inside a definition takes the colour the block starts with; its group 62
// counts from its ENDBLK on, for the entities of the ENTITIES section too.
TEST_F(DrivenStates, BlockColourTakesEffectAfterEndblk) {
    Feed({{0, "SECTION"},
          {2, "BLOCKS"},
          {0, "BLOCK"},
          {2, "A"},
          {62, "4"},
          {0, "POINT"},
          {62, "0"},
          {10, "0"},
          {20, "0"},
          {0, "ENDBLK"},
          {0, "ENDSEC"},
          {0, "SECTION"},
          {2, "ENTITIES"},
          {0, "POINT"},
          {62, "0"},
          {10, "50"},
          {20, "25"}});
    EXPECT_EQ(double(Entity(1).P3), 7);
    EXPECT_EQ(Drawn().at(0), "CREATEPENINDIRECT 0 style=0 width=1 colour=0,255,255");
}

// A BLOCK without a name opens no block: its entities are drawn and stored as they are, and its
// ENDBLK leaves the block defined before it alone.
TEST_F(DrivenStates, ABlockWithoutANameChangesNoBlockRecord) {
    Feed({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"},   {2, "A"},        {62, "4"},
          {10, "1"},      {20, "1"},     {0, "POINT"},   {10, "2"},       {20, "2"},
          {0, "ENDBLK"},  {0, "BLOCK"},  {62, "5"},      {10, "7"},       {20, "7"},
          {0, "LINE"},    {10, "50"},    {20, "25"},     {11, "100"},     {21, "0"},
          {0, "ENDBLK"},  {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "POINT"},
          {62, "0"},      {10, "50"},    {20, "25"}});
    ASSERT_EQ(session->Tables.BlockStore.Count, 1);
    TBlockRecord a = Block(1);
    EXPECT_EQ(int(a.Colour), 4);
    EXPECT_EQ(double(a.BaseX), 1);
    EXPECT_EQ(int(a.First), 1);
    EXPECT_EQ(int(a.Last), 1);
    ASSERT_EQ(session->Tables.EntityStore.Count, 2);
    EXPECT_EQ(Parameters(Entity(2)), (std::vector<double>{50, 25, 100, 0, 7, 0, 0, 0, 0}));
    std::vector<std::string> drawn = Drawn();
    EXPECT_EQ(Only(drawn, {"MOVETO", "LINETO", "CREATEPEN"}),
              (std::vector<std::string>{
                  "CREATEPENINDIRECT 0 style=0 width=1 colour=255,255,255", "MOVETO 320 100",
                  "LINETO 640 0", "CREATEPENINDIRECT 1 style=0 width=1 colour=0,255,255",
                  "MOVETO 317 100", "LINETO 323 100", "MOVETO 320 97", "LINETO 320 103"}));
}

// With the ENTITIES section read, nothing is stored any more: a later BLOCKS section makes block
// records whose entities are neither stored nor drawn.
TEST_F(DrivenStates, BlocksAfterTheEntitiesStoreNothing) {
    Feed({{0, "SECTION"},
          {2, "ENTITIES"},
          {0, "ENDSEC"},
          {0, "SECTION"},
          {2, "BLOCKS"},
          {0, "BLOCK"},
          {2, "LATE"},
          {10, "5"},
          {0, "LINE"},
          {10, "0"},
          {20, "0"},
          {11, "100"},
          {21, "100"},
          {0, "ENDBLK"},
          {0, "ENDSEC"}});
    EXPECT_EQ(session->Tables.BlockStore.Count, 1);
    EXPECT_EQ(int(Block(1).First), 0);
    EXPECT_EQ(session->Tables.EntityStore.Count, 0);
    EXPECT_TRUE(Drawn().empty());
}

// A text chooses its pen even where its strokes are only stored, or go nowhere at all.
TEST_F(DrivenStates, ATextInABlockChoosesItsPenAndStoresItsStrokes) {
    session->Font.FontLoaded = true;
    session->Font.FontGlyphs[std::uint8_t('A')].Codes[0] = 1; // one stroke, 1 to 2
    session->Font.FontGlyphs[std::uint8_t('A')].Codes[1] = 2;
    const std::vector<TPair> text = {{0, "TEXT"}, {62, "3"}, {10, "1"},    {20, "1"},
                                     {40, "1"},   {1, "A"},  {0, "ENDBLK"}};
    Feed(std::vector<TPair>{{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "T"}, {0, "TEXT"}});
    Feed(std::vector<TPair>(text.begin() + 1, text.end()));
    Feed({{0, "ENDSEC"},
          {0, "SECTION"},
          {2, "ENTITIES"},
          {0, "ENDSEC"},
          {0, "SECTION"},
          {2, "BLOCKS"},
          {0, "BLOCK"},
          {2, "LATE"}});
    Feed(text);
    EXPECT_EQ(session->Tables.EntityStore.Count, 1) << "one stroke, of the first block only";
    EXPECT_EQ(int(Entity(1).Kind), int(KindLine));
    EXPECT_EQ(Only(Drawn(), {"CREATEPEN", "SELECTOBJECT", "MOVETO", "LINETO"}),
              (std::vector<std::string>{"CREATEPENINDIRECT 0 style=0 width=1 colour=0,255,0",
                                        "SELECTOBJECT 0", "SELECTOBJECT 0"}));
}

TEST_F(DrivenStates, Group70BetweenEntitiesSetsThePolylineFlags) {
    Feed({{0, "SECTION"}, {2, "ENTITIES"}, {0, "ATTRIB"}, {70, "3"}, {10, "0"}});
    EXPECT_EQ(session->Run.Entity.PolylineFlags, 3);
    EXPECT_EQ(session->Run.State, StateEntity);
    Feed({{0, "LINE"}, {70, "4"}});
    EXPECT_EQ(session->Run.Entity.PolylineFlags, 3) << "a group 70 of a LINE is not collected";
}

TEST_F(DrivenStates, TextSizeFromTheHeader) {
    Feed({{0, "SECTION"}, {2, "HEADER"}, {9, "$TEXTSIZE"}, {40, "2.5"}, {0, "ENDSEC"}});
    EXPECT_EQ(session->Run.TextSize, 2.5);
    EXPECT_EQ(session->Run.State, StateBetweenSections);
}

} // namespace
