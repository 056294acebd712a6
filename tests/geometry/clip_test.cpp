// Clipping to the box from (0, 0) to (10, 5): segments inside, across, along an edge and outside;
// rays and lines in every direction, and those that cannot be drawn.
#include "geometry/clip.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
const TBox2 Box{0, 0, 10, 5};

void ExpectPoint(TVec2 p, TVec2 q) {
    EXPECT_NEAR(p.X, q.X, 1e-12);
    EXPECT_NEAR(p.Y, q.Y, 1e-12);
}

TEST(Clip, Segments) {
    struct Case {
        TVec2 A, B;
        bool Inside;
        TVec2 ClippedA, ClippedB;
    } cases[] = {
        {{1, 1}, {9, 4}, true, {1, 1}, {9, 4}},     // inside: unchanged
        {{-5, 2}, {15, 2}, true, {0, 2}, {10, 2}},  // across
        {{15, 2}, {-5, 2}, true, {10, 2}, {0, 2}},  // the other way
        {{-2, -1}, {12, 6}, true, {0, 0}, {10, 5}}, // corner to corner
        {{5, -5}, {5, 2}, true, {5, 0}, {5, 2}},    // vertical, one end in
        {{0, -1}, {0, 9}, true, {0, 0}, {0, 5}},    // along an edge
        {{-1, 7}, {11, 7}, false, {}, {}},          // above
        {{-3, 4}, {4, 12}, false, {}, {}},          // past the corner
        {{11, 1}, {11, 1}, false, {}, {}},          // a point outside
        {{3, 3}, {3, 3}, true, {3, 3}, {3, 3}},     // a point inside
        {{NaN, 1}, {3, 3}, false, {}, {}},          //
        {{-Inf, 1}, {3, 3}, false, {}, {}},         //
        {{-1e308, 1}, {1e308, 1}, false, {}, {}},   // the difference overflows
    };
    for (const Case& c : cases) {
        TVec2 a = c.A, b = c.B;
        ASSERT_EQ(ClipSegment(Box, a, b), c.Inside) << c.A.X << "," << c.A.Y;
        if (c.Inside) {
            ExpectPoint(a, c.ClippedA);
            ExpectPoint(b, c.ClippedB);
        }
    }
    TVec2 a{1, 1}, b{2, 2};
    EXPECT_FALSE(ClipSegment({5, 0, 4, 5}, a, b)); // an empty box
    EXPECT_FALSE(ClipSegment({NaN, 0, 10, 5}, a, b));
}

TEST(Clip, RaysAndLines) {
    struct Case {
        TVec2 Base, Direction;
        bool Ray, Inside;
        TVec2 From, To;
    } cases[] = {
        {{2, 1}, {1, 0}, true, true, {2, 1}, {10, 1}},      // a ray from inside
        {{2, 1}, {1, 0}, false, true, {0, 1}, {10, 1}},     // the whole line
        {{2, 1}, {-3, 0}, true, true, {2, 1}, {0, 1}},      // leftwards
        {{-4, -2}, {2, 1}, true, true, {0, 0}, {10, 5}},    // from outside, through the corners
        {{20, 5}, {2, 1}, true, false, {}, {}},             // pointing away
        {{20, -5}, {1, -1}, false, true, {10, 5}, {10, 5}}, // the line touches a corner
        {{3, 100}, {0, -1}, true, true, {3, 5}, {3, 0}},    // vertical
        {{3, 100}, {0, 1e-300}, false, true, {3, 0}, {3, 5}},
        {{3, 1}, {1e300, 1e300}, false, true, {2, 0}, {7, 5}},
        {{3, 1}, {0, 0}, true, false, {}, {}}, // no direction
        {{3, 1}, {0, 0}, false, false, {}, {}},
        {{3, 1}, {NaN, 1}, false, false, {}, {}},
        {{3, 1}, {Inf, 1}, false, false, {}, {}},
        {{NaN, 1}, {1, 1}, false, false, {}, {}},
        {{-1, 9}, {1, 0}, false, false, {}, {}}, // parallel, above
    };
    for (const Case& c : cases) {
        TVec2 from, to;
        ASSERT_EQ(ClipLine(Box, c.Base, c.Direction, c.Ray, from, to), c.Inside)
            << c.Base.X << "," << c.Base.Y << " along " << c.Direction.X << "," << c.Direction.Y;
        if (c.Inside) {
            ExpectPoint(from, c.From);
            ExpectPoint(to, c.To);
        }
    }
}

} // namespace
