// The numbers of group lines: the decimal syntax accepted, and correct rounding of long and
// extreme values.
#include "dxf/decimal_text.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

// A refusal comes back as -1, so the text "-1" is left out: its result could not be told from one.
// Exponents reach 63 either way, leading zeros allowed: 1E063 passes, 1e64 does not.
TEST(StrToReal, AcceptsExactlyTheDecimalSyntax) {
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"0", 0},        {"150", 150},
        {"1.5E+2", 150}, {".5", 0.5},
        {"-.25", -0.25}, {"5.", 5},
        {"+3", 3},       {"-0.000001", -1e-6},
        {"1e63", 1e63},  {"1e-63", 1e-63},
        {"1E063", 1e63}, {"2.5e-3", 0.0025},
        {"0.1", 0.1},    {"123.456789", 123.456789},
        {"007", 7},      {"1,5", -1},
        {"1e64", -1},    {"1e-64", -1},
        {"1e0100", -1},  {"e5", -1},
        {".", -1},       {"-", -1},
        {"", -1},        {"1e", -1},
        {"1e+", -1},     {"+-1", -1},
        {"1.2.3", -1},   {"1 ", -1},
        {"\t1", -1},     {"0x10", -1},
        {"inf", -1},     {"nan", -1},
        {"1d5", -1},     {"That'sall!", -1},
    };
    // Compared exactly, without a tolerance, so a result one bit off fails.
    for (const Case& c : cases)
        EXPECT_EQ(StrToReal(c.text), c.expected) << '"' << c.text << '"';
}

TEST(StrToReal, LongAndExtremeNumbersAreCorrectlyRounded) {
    struct Case {
        // Owns its text, since some cases are built by concatenation and a pointer into them would
        // dangle.
        std::string text;
        double expected;
    };
    // 250 nines with e63 come to about 1e313, past the largest double, and give that double rather
    // than infinity. A 1 after 250 zeros is 1e-251, so e-63 makes it 1e-314, a subnormal.
    const Case cases[] = {
        {"3.14159265358979323846", 3.14159265358979323846},
        {"9007199254740993", 9007199254740992.0}, // a tie between two doubles, to even
        {"0.000000000000000000000000001", 1e-27},
        {"12345678901234567890123", 12345678901234567890123.0},
        {".12345678901234567890e30", 0.12345678901234567890e30},
        {std::string(250, '9') + "e63", std::numeric_limits<double>::max()},
        {"-" + std::string(250, '9') + "e63", -std::numeric_limits<double>::max()},
        {"0." + std::string(250, '0') + "1e-63", 1e-314},
        {"-0." + std::string(270, '0') + "1e-63", -0.0}, // below the smallest double
    };
    // Since -0.0 equals 0.0 here, the last case does not check the zero's sign.
    for (const Case& c : cases)
        EXPECT_EQ(StrToReal(c.text), c.expected) << c.text;
}

} // namespace
