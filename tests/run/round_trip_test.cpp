// "DXF ==> MetaFile" records what the window shows: a drawing of a few hundred entities of every
// kind, played back from its metafile on a black window, gives the window's pixels exactly.
#include "tests/support/drawn_calls.h"
#include "tests/support/run_harness.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using namespace run_test;

// Both bounds are inclusive, and each call advances the shared generator, so adding, dropping or
// reordering a call changes the values that follow it.
std::string Number(std::mt19937& random, int low, int high) {
    return std::to_string(std::uniform_int_distribution<int>(low, high)(random));
}

std::vector<TPair> ManyEntities(int count) {
    // The fixed seed repeats the same drawing on every run with a given standard library; the
    // distribution's results may differ between libraries.
    std::mt19937 random(7);
    std::vector<TPair> pairs = {{0, "SECTION"}, {2, "HEADER"},  {9, "$EXTMIN"}, {10, "-20"},
                                {20, "-10"},    {9, "$EXTMAX"}, {10, "220"},    {20, "130"},
                                {0, "ENDSEC"},  {0, "SECTION"}, {2, "TABLES"},  {0, "TABLE"},
                                {2, "LAYER"},   {0, "LAYER"},   {2, "RED"},     {62, "1"},
                                {0, "LAYER"},   {2, "HIDDEN"},  {70, "1"},      {0, "ENDTAB"},
                                {0, "ENDSEC"},  {0, "SECTION"}, {2, "ENTITIES"}};
    const char* kinds[] = {"LINE", "CIRCLE", "ARC", "POINT", "SOLID", "3DFACE"};
    // Since 3 divides 6, a kind always meets the same layer: LINE and POINT get RED, CIRCLE and
    // SOLID HIDDEN, ARC and 3DFACE OTHER, which the table leaves undefined.
    const char* layers[] = {"RED", "HIDDEN", "OTHER"};
    for (int i = 0; i < count; ++i) {
        const std::string kind = kinds[i % 6];
        pairs.push_back({0, kind});
        pairs.push_back({8, layers[i % 3]});
        // 256 means the layer's colour; it falls on even i only, so on LINE, ARC and SOLID.
        pairs.push_back({62, i % 4 == 0 ? "256" : Number(random, 0, 15)});
        const int corners = kind == "SOLID" || kind == "3DFACE" ? 4 : kind == "LINE" ? 2 : 1;
        for (int k = 0; k < corners; ++k) {
            // Corner k uses groups 10+k and 20+k, so a fourth corner is 13 and 23. The ranges pass
            // the extents by 20 units each way.
            pairs.push_back({10 + k, Number(random, -40, 240)});
            pairs.push_back({20 + k, Number(random, -30, 150)});
        }
        if (kind == "CIRCLE" || kind == "ARC") pairs.push_back({40, Number(random, 1, 60)});
        if (kind == "ARC") {
            // Angles may be negative, exceed a full turn, or start above their end.
            pairs.push_back({50, Number(random, -400, 400)});
            pairs.push_back({51, Number(random, -400, 400)});
        }
    }
    pairs.insert(pairs.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    return pairs;
}

TEST(RoundTrip, PlayingTheMetafileGivesTheWindowsPixels) {
    const std::string drawing = Dxf(ManyEntities(360));
    TRunHarness run;
    run.UseDxf(drawing);
    run.Run(true);
    EXPECT_TRUE(run.Messages().empty());
    // These minimums keep two blank pictures from passing as equal.
    EXPECT_GT(Segments(run.Trace()).size(), 1000u);
    EXPECT_GT(Only(run.Trace(), {"POLYGON"}).size(), 20u);
    const platform::Surface recorded = run.Pixels();
    EXPECT_EQ(DifferingPixels(recorded, run.PlayedMetafile()), 0);

    run.Run(false);
    EXPECT_EQ(DifferingPixels(run.Pixels(), recorded), 0) << "the same drawing without recording";
}

} // namespace
