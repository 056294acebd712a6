#include "tests/support/run_harness.h"

#include <gtest/gtest.h>

namespace {

using namespace run_test;

// One LINE, drawn and recorded: the same move and line on the window and in the metafile, and
// the metafile played back gives the window's pixels.
TEST(DrawRunSmoke, OneLineReachesWindowAndMetafile) {
    TRunHarness run;
    run.UseDxf(
        EntitiesOnly({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "100"}, {21, "100"}}));
    run.Run(true);
    EXPECT_EQ(run.Trace(),
              (std::vector<std::string>{"CREATEPENINDIRECT 0 style=0 width=1 colour=255,255,255",
                                        "SELECTOBJECT 0", "SELECTOBJECT 0", "MOVETO 0 0",
                                        "LINETO 640 400", "EOF"}));
    EXPECT_EQ(run.Beeps(), std::vector<UINT>{1000});
    EXPECT_TRUE(run.Messages().empty());
    EXPECT_EQ(DifferingPixels(run.Pixels(), run.PlayedMetafile()), 0);
}

} // namespace
