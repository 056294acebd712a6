/*
 * Checks that RoundHalfAway rounds to the nearest whole number with halves going away from zero,
 * first on chosen values and then against std::round.
 */
#include "store/rounding.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace {

TEST(RoundHalfAway, HalvesGoAwayFromZero) {
    struct Case {
        double value, expected;
    };
    // The last two catch rounding done by adding 0.5 and cutting off: in doubles
    // 0.49999999999999994 + 0.5 gives 1, and 2^52 + 1 would become 2^52 + 2.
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

// Our rounding is done without the maths library; it must give what std::round gives, the sign
// of a zero included, over every magnitude.
TEST(RoundHalfAway, AgreesWithTheLibraryEverywhere) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> exponent(-60, 60);
    for (int i = 0; i < 200000; ++i) {
        double v = std::copysign(std::exp2(exponent(random)), double(random() % 2) - 0.5);
        // Every fourth value is brought to a multiple of a half: 2.3 becomes 4.6, then 5, then
        // 2.5.
        if (i % 4 == 0) v = std::nearbyint(v * 2) / 2; // halves
        double ours = RoundHalfAway(v), library = std::round(v);
        ASSERT_EQ(ours, library) << v;
        // Needed as well, since -0.0 == 0.0 holds.
        ASSERT_EQ(std::signbit(ours), std::signbit(library)) << v;
    }
    for (double v : {0.0, -0.0, 0x1p52, -0x1p52, 0x1p52 - 0.5, std::numeric_limits<double>::max(),
                     std::numeric_limits<double>::infinity(), -0.49999999999999994})
        EXPECT_EQ(RoundHalfAway(v), std::round(v)) << v;
    EXPECT_TRUE(std::isnan(RoundHalfAway(std::nan(""))));
}

} // namespace
