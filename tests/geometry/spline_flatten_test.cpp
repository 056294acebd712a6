// Splines: cases that reduce to curves known by hand (a Bezier, a circle, a polyline, the uniform
// cubic), the tolerance, the cap, fit points, and every bad input taking its fallback.
#include "geometry/spline_flatten.h"
#include "polyline_checks.h"

#include <cmath>
#include <gtest/gtest.h>
#include <initializer_list>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TSplineData& Fresh() {
    static TSplineData data; // 360 KB: one for the whole run, as a drawing keeps one
    data.Clear();
    return data;
}

TSplineData& Spline(int degree, std::initializer_list<TVec2> control,
                    std::initializer_list<double> knots,
                    std::initializer_list<double> weights = {}) {
    TSplineData& s = Fresh();
    s.Degree = degree;
    for (TVec2 p : control)
        s.AddControl(p);
    for (double u : knots)
        s.AddKnot(u);
    for (double w : weights)
        s.AddWeight(w);
    return s;
}

TPolyline Flatten(TSplineData& s, double tolerance, TSplineDrawn expected) {
    TPolyline line;
    EXPECT_EQ(FlattenSpline(s, tolerance, [&](TVec2 p) { line.push_back(p); }), expected);
    return line;
}

void ExpectPoint(TVec2 p, TVec2 q, double within = 1e-9) {
    EXPECT_NEAR(p.X, q.X, within);
    EXPECT_NEAR(p.Y, q.Y, within);
}

TVec2 Bezier(const TVec2 b[4], double t) {
    const double u = 1 - t;
    return (u * u * u) * b[0] + (3 * u * u * t) * b[1] + (3 * u * t * t) * b[2] +
           (t * t * t) * b[3];
}

// A cubic with one span clamped at both ends is the Bezier of its control points, whatever the
// span's length, and with the knots left out too; its vertices are on it at even parameters.
TEST(SplineFlatten, OneClampedSpanIsABezier) {
    const TVec2 b[4] = {{0, 0}, {1, 3}, {4, 3}, {5, 0}};
    for (auto knots :
         {std::initializer_list<double>{0, 0, 0, 0, 1, 1, 1, 1},
          std::initializer_list<double>{2, 2, 2, 2, 7, 7, 7, 7}, std::initializer_list<double>{}}) {
        TSplineData& s = Spline(3, {b[0], b[1], b[2], b[3]}, knots);
        const double tolerance = 0.001;
        const TPolyline line = Flatten(s, tolerance, TSplineDrawn::Curve);
        ASSERT_GE(line.size(), 3u);
        const int chords = int(line.size()) - 1;
        for (int k = 0; k <= chords; ++k)
            ExpectPoint(line[std::size_t(k)], Bezier(b, double(k) / chords));
        EXPECT_LE(Deviation(line, 0, 1, [&](double t) { return Bezier(b, t); }), tolerance);
    }
}

// The basis by the Cox-de Boor recursion, a way of its own to the curve's points.
double Basis(const std::vector<double>& U, int i, int p, double u) {
    if (p == 0) {
        const bool last = u == U.back() && U[std::size_t(i + 1)] == U.back() &&
                          U[std::size_t(i)] < U[std::size_t(i + 1)];
        return (U[std::size_t(i)] <= u && u < U[std::size_t(i + 1)]) || last ? 1 : 0;
    }
    double b = 0;
    const double d0 = U[std::size_t(i + p)] - U[std::size_t(i)];
    const double d1 = U[std::size_t(i + p + 1)] - U[std::size_t(i + 1)];
    if (d0 > 0) b += (u - U[std::size_t(i)]) / d0 * Basis(U, i, p - 1, u);
    if (d1 > 0) b += (U[std::size_t(i + p + 1)] - u) / d1 * Basis(U, i + 1, p - 1, u);
    return b;
}

// Several spans of uneven length, a double knot inside, with and without uneven weights: the
// vertices lie on the curve and the curve within tolerance of them.
TEST(SplineFlatten, UnevenKnotsAndWeights) {
    const std::vector<TVec2> P{{0, 0}, {2, 5}, {4, -3}, {7, 6}, {9, 0}, {12, 4}, {13, -1}};
    const std::vector<double> U{0, 0, 0, 0, 0.5, 2, 2, 3, 3, 3, 3};
    for (const std::vector<double>& W :
         {std::vector<double>{}, std::vector<double>{1, 3, 0.5, 2, 1, 0.25, 1}}) {
        TSplineData& s = Fresh();
        for (TVec2 p : P)
            s.AddControl(p);
        for (double u : U)
            s.AddKnot(u);
        for (double w : W)
            s.AddWeight(w);
        auto at = [&](double u) {
            TVec2 sum;
            double weight = 0;
            for (int i = 0; i < int(P.size()); ++i) {
                const double b = Basis(U, i, 3, u) * (W.empty() ? 1 : W[std::size_t(i)]);
                sum = sum + b * P[std::size_t(i)];
                weight += b;
            }
            return (1 / weight) * sum;
        };
        const double tolerance = 0.01;
        const TPolyline line = Flatten(s, tolerance, TSplineDrawn::Curve);
        ExpectPoint(line.front(), P.front());
        ExpectPoint(line.back(), P.back());
        EXPECT_LE(Deviation(line, 0, 3, at, 6000), tolerance) << W.size();
        TPolyline dense;
        for (int k = 0; k <= 20000; ++k)
            dense.push_back(at(3.0 * k / 20000));
        for (TVec2 v : line) // on the curve, to within the dense polyline's own chords
            EXPECT_LT(DistanceToPolyline(v, dense), 1e-4);
    }
}

// The rational quadratic with weights 1, sqrt(1/2), 1 is a quarter of the unit circle.
TEST(SplineFlatten, RationalQuadraticIsACircle) {
    TSplineData& s =
        Spline(2, {{1, 0}, {1, 1}, {0, 1}}, {0, 0, 0, 1, 1, 1}, {1, std::sqrt(0.5), 1});
    const double tolerance = 1e-3;
    const TPolyline line = Flatten(s, tolerance, TSplineDrawn::Curve);
    for (TVec2 p : line)
        EXPECT_NEAR(std::hypot(p.X, p.Y), 1, 1e-12);
    ExpectPoint(line.front(), {1, 0});
    ExpectPoint(line.back(), {0, 1});
    EXPECT_LE(Deviation(line, 0, std::acos(-1) / 2,
                        [](double t) {
                            return TVec2{std::cos(t), std::sin(t)};
                        }),
              tolerance);
}

TEST(SplineFlatten, DegreeOneIsItsControlPolygon) {
    TSplineData& s = Spline(1, {{0, 0}, {2, 0}, {2, 2}}, {0, 0, 1, 2, 2});
    const TPolyline line = Flatten(s, 0.01, TSplineDrawn::Curve);
    ASSERT_EQ(line.size(), 3u);
    ExpectPoint(line[1], {2, 0});
    ExpectPoint(line[2], {2, 2});
}

// A closed spline without knots wraps round on uniform ones: the uniform cubic starts at
// (P0 + 4 P1 + P2) / 6 and comes back to it.
TEST(SplineFlatten, ClosedWithoutKnotsWrapsRound) {
    for (bool periodic : {false, true}) {
        TSplineData& s = Spline(3, {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}}, {});
        (periodic ? s.Periodic : s.Closed) = true;
        const double tolerance = 0.001;
        const TPolyline line = Flatten(s, tolerance, TSplineDrawn::Curve);
        ExpectPoint(line.front(), {-2.0 / 3, 2.0 / 3});
        ExpectPoint(line.back(), line.front());
        EXPECT_EQ(s.ControlCount, 4); // the file's count is left alone
        EXPECT_EQ(s.KnotCount, 0);
        // The four points between the corners, by the same rule, are on it.
        for (TVec2 q :
             {TVec2{-2.0 / 3, -2.0 / 3}, TVec2{2.0 / 3, -2.0 / 3}, TVec2{2.0 / 3, 2.0 / 3}})
            EXPECT_LT(DistanceToPolyline(q, line), 1e-9);
        // Each span is the uniform cubic of four points in a row.
        const TVec2* P = s.Control;
        for (int j = 0; j < 4; ++j) {
            auto at = [&](double t) {
                const double u = 1 - t;
                return (u * u * u / 6) * P[j] +
                       ((3 * t * t * t - 6 * t * t + 4) / 6) * P[(j + 1) % 4] +
                       ((-3 * t * t * t + 3 * t * t + 3 * t + 1) / 6) * P[(j + 2) % 4] +
                       (t * t * t / 6) * P[(j + 3) % 4];
            };
            EXPECT_LE(Deviation(line, 0, 1, at), tolerance);
        }
    }
}

TEST(SplineFlatten, BadInputsDrawTheControlPolygon) {
    const std::initializer_list<TVec2> four{{0, 0}, {1, 3}, {4, 3}, {5, 0}};
    const std::initializer_list<double> clamped{0, 0, 0, 0, 1, 1, 1, 1};
    struct Case {
        const char* What;
        int Degree;
        std::initializer_list<double> Knots, Weights;
        std::initializer_list<TVec2> Control;
    } cases[] = {
        {"degree 0", 0, clamped, {}, four},
        {"degree 30", 30, clamped, {}, four},
        {"knots out of order", 3, {0, 0, 0, 1, 0, 1, 1, 1}, {}, four},
        {"too few knots", 3, {0, 0, 0, 1, 1, 1}, {}, four},
        {"too many knots", 3, {0, 0, 0, 0, 1, 1, 1, 1, 1}, {}, four},
        {"a NaN knot", 3, {0, 0, 0, 0, NaN, 1, 1, 1}, {}, four},
        {"no span", 3, {1, 1, 1, 1, 1, 1, 1, 1}, {}, four},
        {"a zero weight", 3, clamped, {1, 0, 1, 1}, four},
        {"a negative weight", 3, clamped, {1, -2, 1, 1}, four},
        {"too few weights", 3, clamped, {1, 1}, four},
        {"fewer points than the degree needs", 3, {0, 0, 0, 1, 1, 1}, {}, {{0, 0}, {1, 3}}},
        {"a NaN point", 3, clamped, {}, {{0, 0}, {NaN, 3}, {4, 3}, {5, 0}}},
    };
    for (const Case& c : cases) {
        TSplineData& s = Spline(c.Degree, c.Control, c.Knots, c.Weights);
        TPolyline line;
        EXPECT_EQ(FlattenSpline(s, 0.01, [&](TVec2 p) { line.push_back(p); }),
                  TSplineDrawn::ControlPolygon)
            << c.What;
        TPolyline finite;
        for (TVec2 p : c.Control)
            if (std::isfinite(p.X)) finite.push_back(p);
        ASSERT_EQ(line.size(), finite.size()) << c.What;
        for (std::size_t i = 0; i < line.size(); ++i)
            ExpectPoint(line[i], finite[i]);
    }
}

TEST(SplineFlatten, TooManyPointsOverflowToTheirPolygon) {
    TSplineData& s = Fresh();
    for (int i = 0; i < MaxSplinePoints; ++i)
        ASSERT_TRUE(s.AddControl({double(i), double(i % 2)}));
    EXPECT_FALSE(s.Overflow);
    EXPECT_FALSE(s.AddControl({0, 0}));
    EXPECT_TRUE(s.Overflow);
    int calls = 0;
    EXPECT_EQ(FlattenSpline(s, 0.01, [&](TVec2) { ++calls; }), TSplineDrawn::ControlPolygon);
    EXPECT_EQ(calls, MaxSplinePoints);
}

// However fine the tolerance, however wild the points: at most the cap, quickly.
TEST(SplineFlatten, ChordsAreCapped) {
    for (double tolerance : {1e-300, 0.0, NaN, -1.0}) {
        TSplineData& s = Fresh();
        s.Degree = 3;
        for (int i = 0; i < MaxSplinePoints; ++i)
            s.AddControl({i % 3 ? 1e300 : -1e300, double(i)});
        int calls = 0;
        EXPECT_EQ(FlattenSpline(s, tolerance, [&](TVec2) { ++calls; }), TSplineDrawn::Curve);
        EXPECT_LE(calls, MaxSplineChords + 1);
        EXPECT_GE(calls, MaxSplinePoints - 3 + 1); // still one chord a span
    }
}

TSplineData& FitSpline(std::initializer_list<TVec2> fit) {
    TSplineData& s = Fresh();
    for (TVec2 p : fit)
        s.AddFit(p);
    return s;
}

TEST(SplineFlatten, FitPointsOnALineGiveTheLine) {
    TSplineData& s = FitSpline({{0, 0}, {1, 1}, {1, 1}, {3, 3}, {4, 4}}); // a repeat, uneven
    const TPolyline line = Flatten(s, 0.001, TSplineDrawn::FitCurve);
    for (TVec2 p : line)
        EXPECT_NEAR(p.X, p.Y, 1e-12);
    ExpectPoint(line.front(), {0, 0});
    ExpectPoint(line.back(), {4, 4});
}

// Through eight points of a circle the cubic passes every point and keeps close to the circle;
// closed, it comes round to its start.
TEST(SplineFlatten, FitPointsOfACircle) {
    for (bool closed : {false, true}) {
        TSplineData& s = Fresh();
        const double pi = std::acos(-1);
        for (int i = 0; i < 8; ++i)
            s.AddFit({10 * std::cos(i * pi / 4), 10 * std::sin(i * pi / 4)});
        s.Closed = closed;
        const TPolyline line = Flatten(s, 0.01, TSplineDrawn::FitCurve);
        for (int i = 0; i < 8; ++i)
            EXPECT_LT(DistanceToPolyline(s.Fit[i], line), 1e-12);
        ExpectPoint(line.front(), {10, 0});
        if (closed) ExpectPoint(line.back(), {10, 0});
        const double end = closed ? 2 * pi : 7 * pi / 4;
        EXPECT_LT(Deviation(line, pi / 4, closed ? end : 3 * pi / 2,
                            [](double t) {
                                return TVec2{10 * std::cos(t), 10 * std::sin(t)};
                            }),
                  0.1); // within 1 % of the radius away from the natural ends
    }
}

// From (0, 0) to (4, 0) leaving straight up and arriving straight down: with unit tangents over
// the chord's length 4, the Bezier (0, 0), (0, 4/3), (4, 4/3), (4, 0).
TEST(SplineFlatten, FitTangentsAreHonoured) {
    TSplineData& s = FitSpline({{0, 0}, {4, 0}});
    s.HasStartTangent = s.HasEndTangent = true;
    s.StartTangent = {0, 7};
    s.EndTangent = {0, -0.5};
    const double tolerance = 0.001;
    const TPolyline line = Flatten(s, tolerance, TSplineDrawn::FitCurve);
    const TVec2 b[4] = {{0, 0}, {0, 4.0 / 3}, {4, 4.0 / 3}, {4, 0}};
    const int chords = int(line.size()) - 1;
    for (int k = 0; k <= chords; ++k)
        ExpectPoint(line[std::size_t(k)], Bezier(b, double(k) / chords));
    EXPECT_LE(Deviation(line, 0, 1, [&](double t) { return Bezier(b, t); }), tolerance);
}

TEST(SplineFlatten, BadFitPointsDrawTheirPolygon) {
    struct Case {
        std::initializer_list<TVec2> Fit;
        TSplineDrawn Drawn;
        std::size_t Points;
    } cases[] = {
        {{}, TSplineDrawn::Nothing, 0},
        {{{1, 2}}, TSplineDrawn::FitPolygon, 1},
        {{{1, 2}, {1, 2}}, TSplineDrawn::FitPolygon, 2}, // one point twice
        {{{1, 2}, {NaN, 2}, {3, 3}}, TSplineDrawn::FitPolygon, 2},
        {{{-1e308, 0}, {1e308, 0}}, TSplineDrawn::FitPolygon, 2}, // the chord overflows
    };
    for (const Case& c : cases) {
        TSplineData& s = FitSpline(c.Fit);
        EXPECT_EQ(Flatten(s, 0.01, c.Drawn).size(), c.Points);
    }
}

} // namespace
