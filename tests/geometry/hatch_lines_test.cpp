// Hatch lines: a family of horizontal, then vertical lines across a square with a hole, dashes and
// dots laid from each line's origin, and families too dense or without spacing.
#include "geometry/hatch_lines.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

namespace {

struct TSegment {
    TVec2 A, B;
};

TRingScan& Scan() {
    static const auto scan = std::make_unique<TRingScan>();
    return *scan;
}

// The square (0, 0) to (10, 10) with the hole (3, 3) to (7, 7).
const std::vector<TVec2> Points{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {3, 3}, {3, 7}, {7, 7}, {7, 3}};
const std::vector<std::uint32_t> Sizes{4, 4};

std::vector<TSegment> Hatch(const THatchLine& line, TFillOutcome expected = TFillOutcome::Done) {
    std::vector<TSegment> segments;
    EXPECT_EQ(HatchLines({Points, Sizes}, line, Scan(),
                         [&](TVec2 a, TVec2 b) {
                             segments.push_back({a, b});
                         }),
              expected);
    return segments;
}

void ExpectSegment(const TSegment& s, TVec2 a, TVec2 b) {
    EXPECT_NEAR(s.A.X, a.X, 1e-9);
    EXPECT_NEAR(s.A.Y, a.Y, 1e-9);
    EXPECT_NEAR(s.B.X, b.X, 1e-9);
    EXPECT_NEAR(s.B.Y, b.Y, 1e-9);
}

// Lines every 1 from y = 0.5: whole across rows outside the hole, two pieces beside it. Turned a
// quarter turn (the offset turned with them), the same picture on its side.
TEST(HatchLines, AcrossASquareWithAHole) {
    const double quarter = std::numbers::pi / 2;
    struct Case {
        double Angle;
        TVec2 Base, Offset;
        bool Vertical;
    } cases[] = {
        {0, {0, 0.5}, {0, 1}, false},
        {0, {-20, 0.5}, {0.25, -1}, false}, // counted downwards, shifted along: the same lines
        {quarter, {0.5, 0}, {-1, 0}, true},
    };
    for (const Case& c : cases) {
        const std::vector<TSegment> segments = Hatch({c.Angle, c.Base, c.Offset, {}});
        ASSERT_EQ(segments.size(), 14u);
        std::size_t i = 0;
        for (int k = 0; k < 10; ++k) {
            const double at = k + 0.5;
            // Vertical lines come at x = 9.5 down to 0.5 and run upwards.
            auto p = [&](double t) { return c.Vertical ? TVec2{10 - at, t} : TVec2{t, at}; };
            if (k >= 3 && k <= 6) {
                ExpectSegment(segments[i++], p(0), p(3));
                ExpectSegment(segments[i++], p(7), p(10));
            } else {
                ExpectSegment(segments[i++], p(0), p(10));
            }
        }
    }
}

// One line, y = 1.5, across the square below the hole, the pattern repeating from x = -0.5.
TEST(HatchLines, DashesFromTheLinesOrigin) {
    struct Case {
        const char* What;
        std::vector<double> Dashes;
        std::vector<std::pair<double, double>> Pieces;
    } cases[] = {
        {"dash 2, gap 1", {2, -1}, {{0, 1.5}, {2.5, 4.5}, {5.5, 7.5}, {8.5, 10}}},
        {"gap first", {-1, 2}, {{0.5, 2.5}, {3.5, 5.5}, {6.5, 8.5}, {9.5, 10}}},
        {"dots every 2.5", {0, -2.5}, {{2, 2}, {4.5, 4.5}, {7, 7}, {9.5, 9.5}}},
        {"too fine to see: solid", {1e-9, -1e-9}, {{0, 10}}},
        {"no length: solid", {0, 0}, {{0, 10}}},
    };
    for (const Case& c : cases) {
        const std::vector<TSegment> segments = Hatch({0, {-0.5, 1.5}, {0, 100}, c.Dashes});
        ASSERT_EQ(segments.size(), c.Pieces.size()) << c.What;
        for (std::size_t i = 0; i < segments.size(); ++i)
            ExpectSegment(segments[i], {c.Pieces[i].first, 1.5}, {c.Pieces[i].second, 1.5});
    }
}

TEST(HatchLines, FamiliesThatCannotBeDrawn) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(Hatch({0, {0, 0}, {0, 0}, {}}, TFillOutcome::NoSpacing).empty());
    EXPECT_TRUE(Hatch({0, {0, 0}, {5, 0}, {}}, TFillOutcome::NoSpacing).empty()); // along the lines
    EXPECT_TRUE(Hatch({0, {0, 0}, {0, nan}, {}}, TFillOutcome::NoSpacing).empty());
    EXPECT_TRUE(Hatch({nan, {0, 0}, {0, 1}, {}}, TFillOutcome::NoSpacing).empty());
    EXPECT_TRUE(Hatch({0, {0, 0}, {0, 1e-9}, {}}, TFillOutcome::TooDense).empty());
    EXPECT_TRUE(Hatch({0, {1e300, 1e308}, {0, 1}, {}}, TFillOutcome::TooDense).empty());
    // 10,000 lines of 5,000 dashes each: stopped at the cap.
    const std::vector<double> fine{1e-3, -1e-3};
    int calls = 0;
    EXPECT_EQ(HatchLines({Points, Sizes}, {0, {0, 0}, {0, 1e-3}, fine}, Scan(),
                         [&](TVec2, TVec2) { ++calls; }),
              TFillOutcome::Truncated);
    EXPECT_EQ(calls, MaxHatchSegments);
}

} // namespace
