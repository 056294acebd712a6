/*
 * Checks how a view maps world coordinates to whole pixels, and how zooming and panning derive a
 * new view from an old one. Two helpers build a view of 640 x 400 pixels, and the mapping tests
 * hand it to a shared checker with world points and the pixels they must land on. The zoom and pan
 * tests compare the changed view with the one it came from. Results are held to the signed 16-bit
 * range, so far points stop at its ends.
 */
#include "render/view_transform.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// A 640 x 400 client area with the view a run starts with: world 0 ... 100 on both axes.
TView InitialView() {
    TView view;
    view.ClientWidth = 640;
    view.ClientHeight = 400;
    return view;
}

// The same client area showing header extents.
TView ExtentsView(double minX, double minY, double maxX, double maxY) {
    TView view = InitialView();
    // The largest y goes to WorldTop, so WorldBottom - WorldTop is negative and y rises on the
    // screen. The initial view has 0 at the top and 100 at the bottom, so there y runs down.
    view.WorldLeft = minX;
    view.WorldBottom = minY;
    view.WorldRight = maxX;
    view.WorldTop = maxY;
    return view;
}

struct MapCase {
    double x, y;
    int px, py;
};

// The axes are checked independently, so one case can pair unrelated x and y values.
void ExpectMaps(const TView& view, std::initializer_list<MapCase> cases) {
    for (const MapCase& c : cases) {
        EXPECT_EQ(view.MapX(c.x), c.px) << "x " << c.x;
        EXPECT_EQ(view.MapY(c.y), c.py) << "y " << c.y;
    }
}

TEST(ViewTransform, InitialViewShowsZeroToHundredWithYDownwards) {
    ExpectMaps(InitialView(), {{0, 0, 0, 0}, {100, 100, 640, 400}, {50, 25, 320, 100}});
}

TEST(ViewTransform, HeaderExtentsFillTheClientAreaWithYUpwards) {
    const TView view = ExtentsView(0, 0, 200, 100);
    ExpectMaps(view, {{0, 0, 0, 400}, {200, 100, 640, 0}, {100, 50, 320, 200}});
    // Scaling a length leaves out the origin but keeps the axis direction: 10 * 640 / 200 = 32 and
    // 10 * 400 / (0 - 100) = -40.
    EXPECT_EQ(view.ScaleX(10), 32);
    EXPECT_EQ(view.ScaleY(10), -40);
}

TEST(ViewTransform, OnlyExtMaxKeepsTheOtherInitialValues) {
    TView view = InitialView();
    view.WorldRight = 300;
    view.WorldTop = 200;
    // WorldBottom keeps its initial 100, so the y span runs from 200 at the top to 100 at the
    // bottom.
    EXPECT_EQ(view.MapY(200), 0);
    EXPECT_EQ(view.MapY(100), 400);
    EXPECT_EQ(view.MapX(150), 320);
}

TEST(ViewTransform, ClientOffsetIsAddedAfterTheScaling) {
    TView view = InitialView();
    view.ClientLeft = 10;
    view.ClientTop = -5;
    ExpectMaps(view, {{0, 0, 10, -5}, {100, 100, 650, 395}});
}

TEST(ViewTransform, ClampRoundClampsBeforeRoundingHalvesAwayFromZero) {
    struct Case {
        double v;
        int expected;
    };
    // A value such as 1e300 fits no integer, so it has to be limited while still a double. NaN has
    // no nearest end and gives 0.
    const Case cases[] = {
        {2.5, 3},
        {-2.5, -3},
        {10.5, 11},
        {-10.5, -11},
        {2.4999, 2},
        {32766.5, 32767},
        {32767.4, 32767},
        {40000, 32767},
        {1e300, 32767},
        {-32768.4, -32768},
        {-32768.6, -32768},
        {-1e300, -32768},
        {std::numeric_limits<double>::infinity(), 32767},
        {-std::numeric_limits<double>::infinity(), -32768},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampRound(c.v), c.expected) << c.v;
}

TEST(ViewTransform, MappedHalvesAndFarPoints) {
    TView view = InitialView();
    view.ClientWidth = 100; // one pixel a unit in x
    ExpectMaps(view, {{2.5, 0, 3, 0}, {-2.5, 0, -3, 0}});
    EXPECT_EQ(view.MapX(1e6), 32767);
    EXPECT_EQ(view.MapX(-1e6), -32768);
    EXPECT_EQ(view.MapY(1e9), 32767);
    EXPECT_EQ(view.ScaleX(-1e9), -32768);
}

TEST(ViewTransform, MirroredExtentsTurnTheAxisOver) {
    const TView view = ExtentsView(200, 100, 0, 0); // minimum above maximum on both axes
    // Both spans change sign: x 150 gives (150 - 200) * 640 / (0 - 200) = 160.
    ExpectMaps(view, {{200, 100, 0, 400}, {0, 0, 640, 0}, {150, 75, 160, 300}});
    EXPECT_EQ(view.ScaleX(10), -32);
    EXPECT_EQ(view.ScaleY(10), 40);
}

TEST(ViewTransform, ZeroSpanCountsAsOneUnit) {
    const TView view = ExtentsView(5, 7, 5, 7);
    // The substituted span is +1 on both axes, so y runs down: y 6 gives (6 - 7) * 400 = -400.
    ExpectMaps(view, {{5, 7, 0, 0}, {6, 8, 640, 400}, {5.5, 6, 320, -400}});
    EXPECT_EQ(view.ScaleX(2), 1280);
    EXPECT_EQ(view.ScaleY(1), 400);
}

// The world point under the pointer stays there, on both kinds of y axis, and the scale follows
// the factor; a zoom that rounding or overflow would spoil leaves the view as it was.
TEST(ViewTransform, ZoomingKeepsThePointUnderThePointer) {
    for (const TView& view : {InitialView(), ExtentsView(-50, -20, 150, 80)}) {
        const double x = 160, y = 300;
        const double worldX = view.WorldLeft + x * (view.WorldRight - view.WorldLeft) / 640;
        const double worldY = view.WorldTop + y * (view.WorldBottom - view.WorldTop) / 400;
        for (double factor : {2.0, 0.5, 1.25}) {
            TView zoomed = ZoomedAbout(view, x, y, factor);
            EXPECT_EQ(zoomed.MapX(worldX), x) << factor;
            EXPECT_EQ(zoomed.MapY(worldY), y) << factor;
            EXPECT_DOUBLE_EQ(zoomed.WorldRight - zoomed.WorldLeft,
                             (view.WorldRight - view.WorldLeft) / factor);
            EXPECT_DOUBLE_EQ(zoomed.WorldBottom - zoomed.WorldTop,
                             (view.WorldBottom - view.WorldTop) / factor);
        }
        // Dividing the span by 1e-310 overflows, and by 1e300 leaves a span too small to survive
        // next to the coordinates.
        for (double spoiling : {1e300, 1e-310, 0.0, -1.0}) {
            TView same = ZoomedAbout(view, x, y, spoiling);
            EXPECT_EQ(same.WorldLeft, view.WorldLeft) << spoiling;
            EXPECT_EQ(same.WorldBottom, view.WorldBottom) << spoiling;
        }
    }
}

TEST(ViewTransform, PanningMovesWhatShowsWithThePointer) {
    for (const TView& view : {InitialView(), ExtentsView(-50, -20, 150, 80)}) {
        TView panned = Panned(view, 64, -40);
        // These values fall on whole pixels in both views, so rounding can't disturb the exact
        // shift of 64 and -40.
        for (double world : {0.0, 10.0, 42.5}) {
            EXPECT_EQ(panned.MapX(world), view.MapX(world) + 64) << world;
            EXPECT_EQ(panned.MapY(world), view.MapY(world) - 40) << world;
        }
    }
}

} // namespace
