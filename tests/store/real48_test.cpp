/*
 * Checks the conversion of doubles to a six-byte real and back, first by its bytes and then by the
 * values that return. The first byte holds the exponent plus 129, the next four the lower fraction
 * bits, lowest byte first, and the last the top seven fraction bits below the sign. This gives 39
 * fraction bits after an implied leading 1, and an exponent byte of 0 is kept for zero.
 */
#include "store/real48.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using Bytes = std::array<std::uint8_t, 6>;

Bytes BytesOf(Real48 r) {
    Bytes b;
    std::copy(std::begin(r.Bytes), std::end(r.Bytes), b.begin());
    return b;
}

// The exponent byte's limits set the range: 255 - 129 = 126 with all fraction bits set, and 1 -
// 129 = -128 with none.
const double Largest = std::ldexp(2.0 - std::ldexp(1.0, -39), 126);
const double Smallest = std::ldexp(1.0, -128);

// For example, -3 is -1.5 times 2: the exponent byte is 129 + 1 = 130, the half sets 0x40 and the
// sign adds 0x80, giving 0xC0.
TEST(Real48, ByteLayout) {
    struct Case {
        double value;
        Bytes bytes;
    };
    const Case cases[] = {
        {1.0, {129, 0, 0, 0, 0, 0x00}},
        {-1.0, {129, 0, 0, 0, 0, 0x80}},
        {0.5, {128, 0, 0, 0, 0, 0x00}},
        {1.5, {129, 0, 0, 0, 0, 0x40}},
        {-3.0, {130, 0, 0, 0, 0, 0xC0}},
        {1.0 + std::ldexp(1.0, -39), {129, 1, 0, 0, 0, 0x00}}, // lowest fraction bit in byte 1
        {Largest, {255, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        {Smallest, {1, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BytesOf(c.value), c.bytes) << c.value;
}

TEST(Real48, RoundTripsValuesItHolds) {
    const double values[] = {0.0,
                             1.0,
                             -1.0,
                             0.25,
                             150.0,
                             -2.5,
                             100.0,
                             65535,
                             1234567.75,
                             Largest,
                             -Largest,
                             Smallest,
                             std::ldexp(1.0 + std::ldexp(1.0, -39) * 12345, -7)};
    for (double v : values)
        EXPECT_EQ(Real48(v).ToDouble(), v) << v;
}

// A tie goes to the neighbour whose lowest fraction bit is 0: half a step above 1 falls back, one
// and a half steps rise to two. Adding 2^-52, the smallest step of a double at 1, is enough to
// break the tie.
TEST(Real48, RoundsToTheNearest) {
    const double ulp = std::ldexp(1.0, -39); // of values in 1 ... 2
    struct Case {
        double value, expected;
    };
    const Case cases[] = {
        {1.0 + ulp / 2, 1.0},                                     // tie, to even
        {1.0 + 3 * ulp / 2, 1.0 + 2 * ulp},                       // tie, to even
        {1.0 + ulp / 2 + std::ldexp(1.0, -52), 1.0 + ulp},        // just past the tie
        {-(1.0 + ulp / 2 + std::ldexp(1.0, -52)), -(1.0 + ulp)},  // the same below zero
        {2.0 - std::ldexp(1.0, -41), 2.0},                        // carries into the exponent
        {std::ldexp(2.0 - std::ldexp(1.0, -41), -129), Smallest}, // ... up to the smallest value
    };
    for (const Case& c : cases)
        EXPECT_EQ(Real48(c.value).ToDouble(), c.expected) << c.value;

    // A value it cannot hold lands within half a step of it.
    const double tenth = Real48(0.1).ToDouble();
    // 0.1 lies between 2^-4 and 2^-3, where the step is 2^-43.
    EXPECT_LE(std::abs(tenth - 0.1), std::ldexp(1.0, -44));
}

TEST(Real48, SaturatesAtTheEndsOfItsRange) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value, expected;
    };
    // The range is judged after rounding: just under 2^127 carries past the largest value and
    // saturates, while exactly 2^-129 has nothing to carry and becomes zero.
    const Case cases[] = {
        {1e39, Largest},
        {-1e39, -Largest},
        {std::ldexp(1.0, 127), Largest},
        {std::ldexp(2.0 - std::ldexp(1.0, -41), 126), Largest}, // rounds past the largest
        {std::numeric_limits<double>::max(), Largest},
        {inf, Largest},
        {-inf, -Largest},
        {1e-40, 0.0},
        {-1e-40, 0.0},
        {std::ldexp(1.0, -129), 0.0},
        {std::numeric_limits<double>::denorm_min(), 0.0},
        {std::numeric_limits<double>::quiet_NaN(), 0.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Real48(c.value).ToDouble(), c.expected) << c.value;
}

// Compares bytes because -0.0 equals 0.0 as a double, so a leftover sign bit would go unnoticed in
// the value tests.
TEST(Real48, ZeroIsAllZeroBytes) {
    const Bytes zero{};
    EXPECT_EQ(BytesOf(Real48()), zero);
    EXPECT_EQ(BytesOf(0.0), zero);
    EXPECT_EQ(BytesOf(-0.0), zero);
    EXPECT_EQ(BytesOf(-1e-45), zero);
    EXPECT_EQ(BytesOf(std::numeric_limits<double>::quiet_NaN()), zero);
}

} // namespace
