// The closed arrowhead: its tip on the point, its base back along the line, a third as wide as it
// is long; no triangle where the line has no direction or the size is no length.
#include "geometry/arrowhead.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(Arrowhead, TipBaseAndWidth) {
    struct Case {
        const char* name;
        TVec2 tip, from;
        double size;
        TVec2 left, right;
    };
    const Case cases[] = {
        {"pointing left, from the east", {0, 0}, {10, 0}, 3, {3, 0.5}, {3, -0.5}},
        {"pointing down, from the north", {5, 5}, {5, 100}, 6, {4, 11}, {6, 11}},
        {"longer than its line", {0, 0}, {0, -1}, 3, {0.5, -3}, {-0.5, -3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TVec2 corners[3];
        ASSERT_TRUE(ClosedArrowhead(c.tip, c.from, c.size, corners));
        EXPECT_DOUBLE_EQ(corners[0].X, c.tip.X);
        EXPECT_DOUBLE_EQ(corners[0].Y, c.tip.Y);
        EXPECT_NEAR(corners[1].X, c.left.X, 1e-12);
        EXPECT_NEAR(corners[1].Y, c.left.Y, 1e-12);
        EXPECT_NEAR(corners[2].X, c.right.X, 1e-12);
        EXPECT_NEAR(corners[2].Y, c.right.Y, 1e-12);
    }
}

TEST(Arrowhead, NoTriangleWithoutDirectionOrSize) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        TVec2 tip, from;
        double size;
    };
    const Case cases[] = {{{1, 1}, {1, 1}, 2},   {{0, 0}, {1, 0}, 0},         {{0, 0}, {1, 0}, -2},
                          {{0, 0}, {1, 0}, nan}, {{0, 0}, {1, 0}, inf},       {{nan, 0}, {1, 0}, 1},
                          {{0, 0}, {inf, 0}, 1}, {{0, 0}, {1e-300, 0}, 1e300}};
    for (const Case& c : cases) {
        TVec2 corners[3];
        EXPECT_FALSE(ClosedArrowhead(c.tip, c.from, c.size, corners));
    }
}

} // namespace
