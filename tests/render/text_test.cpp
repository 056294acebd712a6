// The direction of a text's baseline, from its start to its second point.
#include "render/text.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

class Baseline : public testing::TestWithParam<double> {};

// The direction from the start to the second point, in every quadrant and on every axis.
TEST_P(Baseline, AngleIsTheDirectionOfTheSecondPoint) {
    double a = GetParam();
    double t = a * std::numbers::pi / 180;
    double x1 = 3, y1 = -2, length = 5;
    double angle =
        BaselineAngle(x1, y1, x1 + length * std::cos(t), y1 + length * std::sin(t), length);
    EXPECT_NEAR(std::remainder(angle - a, 360), 0, 1e-9) << angle;
}

INSTANTIATE_TEST_SUITE_P(Text, Baseline, testing::Values(0, 30, 90, 150, 180, 210, 270, 330));

} // namespace
