// Arcs, bulges and ellipses as chords: the points that are known by hand, the tolerance kept, the
// cap, and inputs that must end at once.
#include "geometry/arc_flatten.h"
#include "geometry/ellipse_flatten.h"
#include "polyline_checks.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

void ExpectPoint(TVec2 p, TVec2 q, const char* what) {
    EXPECT_NEAR(p.X, q.X, 1e-9) << what;
    EXPECT_NEAR(p.Y, q.Y, 1e-9) << what;
}

TEST(ArcFlatten, SweepIsCounterClockwiseOnceRound) {
    struct Case {
        double Start, End, Sweep;
    } cases[] = {
        {0, Pi / 2, Pi / 2}, {Pi / 2, 0, 3 * Pi / 2}, // the end before the start
        {1, 1, 2 * Pi},      {0, 2 * Pi, 2 * Pi},     // equal angles: the whole turn
        {0, 5 * Pi, Pi},     {-Pi / 2, Pi / 2, Pi},   {NaN, 1, 0}, {0, Inf, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CounterClockwiseSweep(c.Start, c.End), c.Sweep, 1e-12)
            << c.Start << " to " << c.End;
}

TEST(ArcFlatten, ChordCountFollowsTheTolerance) {
    struct Case {
        double Radius, Sweep, Tolerance;
        int Chords;
    } cases[] = {
        {1, 2 * Pi, 10, 4},                    // a tolerance past the radius: quarter turns
        {1, Pi / 2, 1 - std::cos(Pi / 8), 2},  // the chord of 45 degrees strays exactly this
        {1, -Pi / 2, 1 - std::cos(Pi / 8), 2}, // clockwise the same
        {100, 2 * Pi, 0.5, 32},                // 2 pi / (4 asin(sqrt(0.0025)))
        {1e9, 2 * Pi, 0.5, MaxCurveChords},    // capped
        {1, 2 * Pi, 0, MaxCurveChords},        // no tolerance: the cap
        {1, 2 * Pi, NaN, MaxCurveChords},      //
        {0, 2 * Pi, 0.5, 4},                   // a point
        {1, 0, 0.5, 1},                        // no sweep: one chord
        {Inf, 1, 0.5, MaxCurveChords},         //
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChordsForArc(c.Radius, c.Sweep, c.Tolerance), c.Chords)
            << c.Radius << " " << c.Sweep << " " << c.Tolerance;
}

TEST(ArcFlatten, ArcKeepsWithinToleranceAndEndsExactly) {
    struct Case {
        TVec2 Centre;
        double Radius, Start, Sweep, Tolerance;
    } cases[] = {
        {{0, 0}, 1, 0, Pi / 2, 0.01},
        {{5, -3}, 200, 1, 2 * Pi, 0.5},
        {{0, 0}, 50, Pi, -Pi, 0.05},
        {{1, 1}, 3, 0, 100 * Pi, 0.001}, // clamped to one turn
    };
    for (const Case& c : cases) {
        TPolyline line;
        ASSERT_TRUE(FlattenArc(c.Centre, c.Radius, c.Start, c.Sweep, c.Tolerance,
                               [&](TVec2 p) { line.push_back(p); }));
        const double sweep = std::clamp(c.Sweep, -2 * Pi, 2 * Pi);
        auto at = [&](double t) {
            return TVec2{c.Centre.X + c.Radius * std::cos(t), c.Centre.Y + c.Radius * std::sin(t)};
        };
        EXPECT_EQ(int(line.size()), ChordsForArc(c.Radius, sweep, c.Tolerance) + 1);
        ExpectPoint(line.front(), at(c.Start), "start");
        ExpectPoint(line.back(), at(c.Start + sweep), "end");
        EXPECT_LE(Deviation(line, c.Start, c.Start + sweep, at), c.Tolerance * 1.0001);
        for (TVec2 p : line)
            EXPECT_NEAR(Distance(p, c.Centre), c.Radius, 1e-9 * c.Radius);
    }
}

TEST(ArcFlatten, InputsThatAreNotFiniteDrawNothing) {
    int calls = 0;
    auto count = [&](TVec2) { ++calls; };
    EXPECT_FALSE(FlattenArc({NaN, 0}, 1, 0, 1, 0.1, count));
    EXPECT_FALSE(FlattenArc({0, 0}, Inf, 0, 1, 0.1, count));
    EXPECT_FALSE(FlattenArc({0, 0}, -1, 0, 1, 0.1, count));
    EXPECT_FALSE(FlattenArc({0, 0}, 1, 1e308 * 10, 1, 0.1, count));
    EXPECT_FALSE(FlattenArc({0, 0}, 1, 0, NaN, 0.1, count));
    EXPECT_EQ(calls, 0);
    // A huge but finite arc ends at the cap.
    EXPECT_TRUE(FlattenArc({0, 0}, 1e300, 1e300, 1e300, 1e-300, count));
    EXPECT_EQ(calls, MaxCurveChords + 1);
}

// Bulges: the left normal of the chord from (0, 0) to (2, 0) is +y, so a positive bulge (counter-
// clockwise) passes below the chord.
TEST(BulgeFlatten, KnownArcs) {
    struct Case {
        double Bulge;
        TVec2 Centre;
        double Radius;
        TVec2 Through; // a point the arc passes, by hand
    } cases[] = {
        {1, {1, 0}, 1, {1, -1}}, // half circle, counter-clockwise
        {-1, {1, 0}, 1, {1, 1}}, // and clockwise
        {std::tan(Pi / 8), {1, 1}, std::sqrt(2.0), {1, 1 - std::sqrt(2.0)}}, // a quarter circle
        {-std::tan(Pi / 8), {1, -1}, std::sqrt(2.0), {1, std::sqrt(2.0) - 1}},
        {std::tan(3 * Pi / 8), {1, -1}, std::sqrt(2.0), {1, -1 - std::sqrt(2.0)}}, // 3/4 turn
    };
    for (const Case& c : cases) {
        TBulgeArc arc;
        ASSERT_TRUE(ArcOfBulge({0, 0}, {2, 0}, c.Bulge, arc));
        ExpectPoint(arc.Centre, c.Centre, "centre");
        EXPECT_NEAR(arc.Radius, c.Radius, 1e-12);
        EXPECT_NEAR(arc.Sweep, 4 * std::atan(c.Bulge), 1e-12);
        TPolyline line{{0, 0}};
        FlattenBulge({0, 0}, {2, 0}, c.Bulge, 1e-4, [&](TVec2 p) { line.push_back(p); });
        EXPECT_EQ(line.back().X, 2); // exactly the next vertex
        EXPECT_EQ(line.back().Y, 0);
        EXPECT_LT(DistanceToPolyline(c.Through, line), 1e-4 * 1.0001) << c.Bulge;
        for (TVec2 p : line)
            EXPECT_NEAR(Distance(p, c.Centre), c.Radius, 1e-9);
    }
}

TEST(BulgeFlatten, StraightAndAbsurdBulges) {
    struct Case {
        double Bulge;
        TVec2 To;
        bool Arc;
    } cases[] = {
        {0, {2, 0}, false},    {NaN, {2, 0}, false},
        {Inf, {2, 0}, false},  {1, {0, 0}, false}, // no chord
        {1e30, {2, 0}, true}, // all but a sliver of a turn, on a bounded circle
        {-1e30, {2, 0}, true},
    };
    for (const Case& c : cases) {
        TBulgeArc arc;
        EXPECT_EQ(ArcOfBulge({0, 0}, c.To, c.Bulge, arc), c.Arc) << c.Bulge;
        TPolyline line;
        FlattenBulge({0, 0}, c.To, c.Bulge, 0.01, [&](TVec2 p) { line.push_back(p); });
        EXPECT_LE(int(line.size()), MaxCurveChords);
        if (!c.Arc) {
            EXPECT_EQ(line.size(), 1u);
        }
        ExpectPoint(line.back(), c.To, "to");
        if (c.Arc) {
            EXPECT_TRUE(std::isfinite(arc.Radius));
            EXPECT_NEAR(arc.Radius, (1 + MaxBulge * MaxBulge) / (2 * MaxBulge), 1);
        }
    }
}

// The ellipse of centre (1, 2), major axis (4, 0) and ratio 0.5 has its quadrant points at
// (5, 2), (1, 4), (-3, 2) and (1, 0); a major axis (0, 4) turns the ellipse a quarter turn.
TEST(EllipseFlatten, QuadrantPointsAndTolerance) {
    struct Case {
        TVec2 Major;
        double Ratio, Start, End;
        TVec2 Quadrants[4]; // at parameters 0, pi/2, pi, 3 pi / 2, where the arc covers them
    } cases[] = {
        {{4, 0}, 0.5, 0, 2 * Pi, {{5, 2}, {1, 4}, {-3, 2}, {1, 0}}},
        {{0, 4}, 0.5, 0, 2 * Pi, {{1, 6}, {-1, 2}, {1, -2}, {3, 2}}},
        {{4, 0}, 2, 0, 0, {{5, 2}, {1, 10}, {-3, 2}, {1, -6}}}, // ratio above 1, as given
        {{4, 0}, -0.5, 0, 2 * Pi, {{5, 2}, {1, 4}, {-3, 2}, {1, 0}}},
        {{4, 0}, 0, 0, 2 * Pi, {{5, 2}, {1, 2}, {-3, 2}, {1, 2}}}, // flat: the axis as a line
    };
    for (const Case& c : cases) {
        TPolyline line;
        const double tolerance = 0.01;
        ASSERT_TRUE(FlattenEllipse({1, 2}, c.Major, c.Ratio, c.Start, c.End, tolerance,
                                   [&](TVec2 p) { line.push_back(p); }));
        EXPECT_LE(int(line.size()), MaxCurveChords + 1);
        for (const TVec2& q : c.Quadrants)
            EXPECT_LT(DistanceToPolyline(q, line), tolerance * 1.0001)
                << q.X << "," << q.Y << " ratio " << c.Ratio;
        ExpectPoint(line.front(), c.Quadrants[0], "start");
        ExpectPoint(line.back(), c.Quadrants[0], "end");
        const double r = std::fabs(c.Ratio);
        auto at = [&](double t) {
            return TVec2{1 + std::cos(t) * c.Major.X - std::sin(t) * c.Major.Y * r,
                         2 + std::cos(t) * c.Major.Y + std::sin(t) * c.Major.X * r};
        };
        EXPECT_LE(Deviation(line, 0, 2 * Pi, at), tolerance * 1.0001);
    }
}

TEST(EllipseFlatten, PartialArcGoesCounterClockwise) {
    // From the top (pi/2) round past the left to the bottom (3 pi / 2) of the first ellipse above.
    TPolyline line;
    ASSERT_TRUE(FlattenEllipse({1, 2}, {4, 0}, 0.5, Pi / 2, 3 * Pi / 2, 0.01,
                               [&](TVec2 p) { line.push_back(p); }));
    ExpectPoint(line.front(), {1, 4}, "start");
    ExpectPoint(line.back(), {1, 0}, "end");
    EXPECT_LT(DistanceToPolyline({-3, 2}, line), 0.01);
    for (TVec2 p : line)
        EXPECT_LE(p.X, 1 + 1e-9); // never the right half
}

// Clockwise, as a hatch edge may run: from the right (0) down through the bottom to the left.
TEST(EllipseFlatten, ClockwiseSweep) {
    TPolyline line;
    ASSERT_TRUE(FlattenEllipseSweep({1, 2}, {4, 0}, 0.5, 0, -Pi, 0.01,
                                    [&](TVec2 p) { line.push_back(p); }));
    ExpectPoint(line.front(), {5, 2}, "start");
    ExpectPoint(line.back(), {-3, 2}, "end");
    EXPECT_LT(DistanceToPolyline({1, 0}, line), 0.01);
    for (TVec2 p : line)
        EXPECT_LE(p.Y, 2 + 1e-9); // never the upper half
}

TEST(EllipseFlatten, DegenerateInputsDrawNothing) {
    int calls = 0;
    auto count = [&](TVec2) { ++calls; };
    EXPECT_FALSE(FlattenEllipse({0, 0}, {0, 0}, 0.5, 0, 1, 0.1, count)); // zero axis
    EXPECT_FALSE(FlattenEllipse({0, 0}, {NaN, 1}, 0.5, 0, 1, 0.1, count));
    EXPECT_FALSE(FlattenEllipse({0, 0}, {1, 0}, NaN, 0, 1, 0.1, count));
    EXPECT_FALSE(FlattenEllipse({0, 0}, {10, 0}, 1e308, 0, 1, 0.1, count)); // overflows
    EXPECT_FALSE(FlattenEllipse({0, 0}, {1, 0}, 0.5, Inf, 1, 0.1, count));
    EXPECT_FALSE(FlattenEllipse({Inf, 0}, {1, 0}, 0.5, 0, 1, 0.1, count));
    EXPECT_FALSE(FlattenEllipseSweep({0, 0}, {1, 0}, 0.5, 0, NaN, 0.1, count));
    EXPECT_EQ(calls, 0);
}

} // namespace
