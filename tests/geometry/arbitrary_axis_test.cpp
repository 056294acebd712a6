// The arbitrary axis rule: the world's axes for (0, 0, 1), a mirror for (0, 0, -1), the two
// formulas either side of 1/64, and directions that give no axes.
#include "geometry/arbitrary_axis.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

void ExpectNear(TVec3 a, TVec3 b) {
    EXPECT_NEAR(a.X, b.X, 1e-12);
    EXPECT_NEAR(a.Y, b.Y, 1e-12);
    EXPECT_NEAR(a.Z, b.Z, 1e-12);
}

TEST(ArbitraryAxis, UpwardsIsTheWorld) {
    TObjectAxes axes;
    ASSERT_TRUE(AxesOfExtrusion({0, 0, 5}, axes));
    EXPECT_TRUE(IsWorld(axes));
    ExpectNear(axes.AxisX, {1, 0, 0});
    ExpectNear(axes.AxisY, {0, 1, 0});
}

// The usual mirror of CAD programs: x turns over, y stays.
TEST(ArbitraryAxis, DownwardsMirrorsX) {
    TObjectAxes axes;
    ASSERT_TRUE(AxesOfExtrusion({0, 0, -1}, axes));
    EXPECT_FALSE(IsWorld(axes));
    ExpectNear(axes.AxisX, {-1, 0, 0});
    ExpectNear(axes.AxisY, {0, 1, 0});
    TVec2 p = ToWorld(axes, 3, 4, 7);
    EXPECT_NEAR(p.X, -3, 1e-12);
    EXPECT_NEAR(p.Y, 4, 1e-12);
}

TEST(ArbitraryAxis, TheTwoFormulasEitherSideOfTheLimit) {
    TObjectAxes axes;
    ASSERT_TRUE(AxesOfExtrusion({1, 0, 0}, axes)); // world z crossed with the normal
    ExpectNear(axes.AxisX, {0, 1, 0});
    ExpectNear(axes.AxisY, {0, 0, 1});
    ASSERT_TRUE(AxesOfExtrusion({0.01, 0, 1}, axes)); // near z: world y crossed with the normal
    EXPECT_GT(axes.AxisX.X, 0.99);
    EXPECT_NEAR(axes.AxisX.Y, 0, 1e-12);
}

TEST(ArbitraryAxis, NoDirectionGivesTheWorld) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (TVec3 v : {TVec3{0, 0, 0}, TVec3{nan, 0, 1}, TVec3{inf, 0, 0}}) {
        TObjectAxes axes;
        EXPECT_FALSE(AxesOfExtrusion(v, axes));
        EXPECT_TRUE(IsWorld(axes));
    }
}

} // namespace
