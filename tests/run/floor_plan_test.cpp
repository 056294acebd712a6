// A realistic drawing of our own, tests/fixtures/floor-plan.dxf: a small floor plan with layers
// (one frozen, one off), door and window blocks inserted many times, turned and mirrored, a
// nested double door, polylines, a solid, and texts in the shipped font, one inside a block.
#include "tests/support/run_harness.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <numbers>
#include <set>
#include <sstream>

namespace {

using namespace run_test;

std::string FixtureText(const char* name) {
    std::ifstream in(std::string(LUMIVEX_SOURCE_DIR "/tests/fixtures/") + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The plan's extents, (-40, -50) to (1240, 750), on the 640 x 400 window: half a pixel a
// centimetre, y upwards.
struct TPixel {
    int X, Y;
};

TPixel PixelOf(double x, double y) {
    return {int(std::lround((x + 40) / 2)), int(std::lround((750 - y) / 2))};
}

// The vertex of a door's swing that lies at the given direction from its hinge (radius 90).
TPixel SwingPoint(double hingeX, double hingeY, double degrees) {
    double t = degrees * std::numbers::pi / 180;
    return PixelOf(hingeX + 90 * std::cos(t), hingeY + 90 * std::sin(t));
}

COLORREF At(const platform::Surface& s, TPixel p) {
    return platform::ColourFromPixel(s.At(p.X, p.Y));
}

class FloorPlan : public testing::Test {
  protected:
    void SetUp() override {
        const std::filesystem::path font = LUMIVEX_BINARY_DIR "/police.dat";
        ASSERT_TRUE(std::filesystem::exists(font)) << "build the police_dat target first";
        std::filesystem::copy_file(font, run.Folder() / "police.dat");
        run.UseDxf(FixtureText("floor-plan.dxf"), "floor-plan.dxf");
        run.Run(true);
    }
    TRunHarness run;
};

// The metafile recorded beside the plan shows exactly what the window shows.
TEST_F(FloorPlan, MetafilePlaysBackToTheWindowsPixels) {
    EXPECT_TRUE(run.Messages().empty());
    EXPECT_EQ(run.Beeps(), std::vector<UINT>{1000});
    EXPECT_EQ(DifferingPixels(run.Pixels(), run.PlayedMetafile()), 0);
}

// Walls white, doors green, windows blue, texts yellow; nothing of the frozen furniture
// (magenta) or of the dimensions on the layer that is off, and no colour that a layer does not
// give.
TEST_F(FloorPlan, EveryLayerInItsColourAndNoOther) {
    std::set<COLORREF> colours;
    for (platform::Pixel p : run.Pixels().pixels)
        colours.insert(platform::ColourFromPixel(p));
    EXPECT_EQ(colours, (std::set<COLORREF>{RGB(0, 0, 0), PenPalette[7], PenPalette[3],
                                           PenPalette[5], PenPalette[2]}));
}

// The doors open the way their insertions turn and mirror them: the swing runs through the
// mirrored side and leaves the unmirrored one black.
TEST_F(FloorPlan, MirroredDoorsSwingTheMirroredWay) {
    const platform::Surface& pixels = run.Pixels();
    const COLORREF door = PenPalette[3], black = RGB(0, 0, 0);
    // At (890, 350), mirrored in x: the swing from 90 to 180 degrees.
    EXPECT_EQ(At(pixels, SwingPoint(890, 350, 130)), door);
    EXPECT_EQ(At(pixels, SwingPoint(890, 350, 50)), black);
    // At (600, 480), mirrored in y and turned by 90 degrees: the swing from 0 to 90 degrees.
    EXPECT_EQ(At(pixels, SwingPoint(600, 480, 40)), door);
    EXPECT_EQ(At(pixels, SwingPoint(600, 480, 140)), black);
    // The nested double door at (300, 20): two leaves, the second mirrored onto (480, 20).
    EXPECT_EQ(At(pixels, SwingPoint(300, 20, 40)), door);
    EXPECT_EQ(At(pixels, SwingPoint(480, 20, 140)), door);
}

} // namespace
