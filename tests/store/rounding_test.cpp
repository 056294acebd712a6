#include "store/rounding.h"

#include <gtest/gtest.h>

namespace {

TEST(RoundHalfAway, HalvesGoAwayFromZero) {
    struct Case {
        double value, expected;
    };
    const Case cases[] = {
        {2.5, 3},
        {-2.5, -3},
        {0.5, 1},
        {-0.5, -1},
        {2.4, 2},
        {-2.6, -3},
        {255.6, 256},
        {-0.4, 0},
        {0.49999999999999994, 0},
        {4503599627370497.0, 4503599627370497.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundHalfAway(c.value), c.expected) << c.value;
}

} // namespace
