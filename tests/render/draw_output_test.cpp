// The drawing output called directly, where the entities of a file cannot reach: rotated
// ellipses, pixels near the ends of the 16-bit range, absurd angles, a view with its y axis turned
// over. The window's DC is a metafile here, so that its records are the calls made.
#include "platform/gdi/metafile_dump.h"
#include "render/draw_output.h"
#include "store/drawing_tables.h"
#include "tests/support/run_harness.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace run_test;
using Lines = std::vector<std::string>;

class DrawOutput : public ::testing::Test {
  protected:
    void SetUp() override {
        path = (run.Folder() / "calls.wmf").string();
        run.Window().WindowDC = CreateMetaFile(path.c_str());
        view.ClientWidth = 640;
        view.ClientHeight = 400;
    }

    // The moves and lines made so far.
    Lines Vertices() {
        DeleteMetaFile(CloseMetaFile(run.Window().WindowDC));
        run.Window().WindowDC = nullptr;
        return Only(platform::gdi::MetafileTrace(path.c_str()), {"MOVETO", "LINETO"});
    }

    TRunHarness run;
    std::string path;
    TView view;
    TDrawingTables tables;
    TBlockExpansion blocks{tables};
    TDrawOutput out{run.Window(), false, view, blocks};
};

TEST_F(DrawOutput, RotationTurnsTheEllipse) {
    // Radii 64 and 40 pixels about (320, 200), turned by 90 degrees: the parameter 0 lies on top.
    out.Arc({{50, 50}, 10, 10, 0, 90, 90}, 7);
    Lines v = Vertices();
    ASSERT_EQ(v.size(), 10u);
    EXPECT_EQ(v.front(), "MOVETO 320 136");
    EXPECT_EQ(v.back(), "LINETO 280 200");
}

TEST_F(DrawOutput, WithTheYAxisTurnedOverCirclesStillRunCounterClockwise) {
    view.WorldRight = 200; // header extents (0, 0) ... (200, 100)
    view.WorldTop = 100;
    view.WorldBottom = 0;
    out.Arc({{100, 50}, 10, 10, 0, 360, 0}, 7);
    Lines v = Vertices();
    ASSERT_EQ(v.size(), 37u);
    EXPECT_EQ(v[0], "MOVETO 352 200");
    EXPECT_EQ(v[1], "LINETO 352 193");
    EXPECT_EQ(v[9], "LINETO 320 160");
}

// Offsets added to a clamped centre are clamped again: nothing wraps round to the other edge.
TEST_F(DrawOutput, OffsetsFromAClampedCentreStayInRange) {
    out.Point({-1e6, 1e6}, 7);
    out.Arc({{1e6, 50}, 10, 10, 0, 180, 0}, 7);
    Lines v = Vertices();
    EXPECT_EQ(Lines(v.begin(), v.begin() + 4),
              (Lines{"MOVETO -32768 32767", "LINETO -32765 32767", "MOVETO -32768 32764",
                     "LINETO -32768 32767"}));
    EXPECT_EQ(v[4], "MOVETO 32767 200");
    EXPECT_EQ(v.back(), "LINETO 32703 200");
}

// The walk is bounded, so that an arc of a billion degrees cannot stall the run.
TEST_F(DrawOutput, AbsurdAnglesMakeABoundedNumberOfSegments) {
    out.Arc({{50, 50}, 10, 10, 0, 1e9, 0}, 7);
    out.Arc({{50, 50}, 10, 10, -1e60, 1e60, 0}, 7);
    Lines v = Vertices();
    EXPECT_EQ(v.size(), 2 * std::size_t(MaxArcSegments + 1));
}

TEST_F(DrawOutput, ALineMapsItsEndsInTheView) {
    out.Line({0, 0}, {100, 100}, 7);
    out.Line({-1e9, 25}, {1e9, 25}, 7);
    EXPECT_EQ(Vertices(),
              (Lines{"MOVETO 0 0", "LINETO 640 400", "MOVETO -32768 100", "LINETO 32767 100"}));
}

} // namespace
