// ELLIPSE, SPLINE, RAY and XLINE as drawn. Every drawing is shown one unit a pixel, y upwards:
// (x, y) lands on pixel (x, 400 - y), so half a pixel, the tolerance of a flattened curve, is
// half a unit.
#include "geometry/spline_flatten.h"
#include "tests/support/drawn_calls.h"
#include "tests/support/dxf_builder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <sstream>

namespace {

using namespace run_test;
using Lines = std::vector<std::string>;

constexpr double Pi = std::numbers::pi;

struct TPixel {
    int X, Y;
    bool operator==(const TPixel&) const = default;
};

// The vertices of the paths drawn (each MOVETO and LINETO), with the pens chosen.
struct TPath {
    std::vector<int> Pens;
    std::vector<TPixel> Vertices;
    int Moves = 0;
};

TPath Drawn(const TPairs& blocks, const TPairs& entities, const TPairs& header = {}) {
    TRunHarness run;
    run.UseDxf(Drawing(Section("HEADER", PixelExtents() + header) + Section("BLOCKS", blocks) +
                       Section("ENTITIES", entities)));
    run.Run(true);
    EXPECT_TRUE(run.Messages().empty());
    TPath path;
    for (const std::string& call : Only(Calls(run.Trace()), {"PEN", "MOVETO", "LINETO"})) {
        std::istringstream in(call);
        std::string name;
        int x = 0, y = 0;
        in >> name >> x >> y;
        if (name == "PEN") {
            path.Pens.push_back(x);
            continue;
        }
        // Blocks keep a path as its segments: a move to where the pen is continues the path.
        if (name == "MOVETO") {
            if (!path.Vertices.empty() && path.Vertices.back() == TPixel{x, y}) continue;
            ++path.Moves;
        }
        path.Vertices.push_back({x, y});
    }
    return path;
}

TPixel At(double x, double y) {
    return {int(std::round(x)), int(std::round(400 - y))};
}

// An ELLIPSE as files write it: centre, major axis end, extrusion, ratio, parameters.
TPairs Ellipse(double cx, double cy, double mx, double my, double ratio, double start, double end,
               const TPairs& extrusion = {}) {
    return TPairs{{0, "ELLIPSE"}, {8, "0"},      {100, "AcDbEllipse"}, {10, Num(cx)}, {20, Num(cy)},
                  {30, "0"},      {11, Num(mx)}, {21, Num(my)},        {31, "0"}} +
           extrusion + TPairs{{40, Num(ratio)}, {41, Num(start)}, {42, Num(end)}};
}

const TPairs MinusZ = {{210, "0"}, {220, "0"}, {230, "-1"}};

struct TCurveCase {
    const char* name;
    TPairs blocks, entities;
    int lineTos; // -1: not checked
    // Vertices by their index in the path (-1: the last).
    std::vector<std::pair<int, TPixel>> pinned;
};

// A chord of angle a strays r (1 - cos(a / 2)) from a circle of radius r: within half a unit on
// a semi-axis of 100 a chord spans at most 0.2 radians, so a whole turn takes 32 chords, a quarter
// turn 8 and a half turn 16; the quadrant points are vertices.
const TCurveCase EllipseCases[] = {
    {"Whole",
     {},
     Ellipse(200, 200, 100, 0, 0.5, 0, 2 * Pi),
     32,
     {{0, At(300, 200)},
      {8, At(200, 250)},
      {16, At(100, 200)},
      {24, At(200, 150)},
      {-1, At(300, 200)}}},
    {"TurnedHalf",
     {},
     Ellipse(200, 200, 0, 100, 0.5, 0, Pi),
     16,
     {{0, At(200, 300)}, {8, At(150, 200)}, {-1, At(200, 100)}}},
    // Seen from below the parameter runs clockwise as seen from above.
    {"MirroredQuarter",
     {},
     Ellipse(200, 200, 100, 0, 0.5, 0, Pi / 2, MinusZ),
     8,
     {{0, At(300, 200)},
      {4, At(200 + 100 * std::cos(Pi / 4), 200 - 50 * std::sin(Pi / 4))},
      {-1, At(200, 150)}}},
    // From 3/2 pi across zero to pi / 2: the right half.
    {"AcrossZero",
     {},
     Ellipse(200, 200, 100, 0, 0.5, 1.5 * Pi, 0.5 * Pi),
     16,
     {{0, At(200, 150)}, {8, At(300, 200)}, {-1, At(200, 250)}}},
    // A ratio above 1 makes the minor axis the longer: its 100 sets the chords.
    {"RatioTwo",
     {},
     Ellipse(300, 200, 50, 0, 2, 0, Pi),
     16,
     {{0, At(350, 200)}, {8, At(300, 300)}, {-1, At(250, 200)}}},
    {"InABlock",
     Block("E", 10, 10, Ellipse(10, 10, 100, 0, 0.5, 0, Pi)),
     Insert("E", 300, 200),
     16,
     {{0, At(400, 200)}, {8, At(300, 250)}, {-1, At(200, 200)}}},
    {"ZeroAxis", {}, Ellipse(200, 200, 0, 0, 0.5, 0, Pi), -1, {}},
};

class EllipseEntity : public testing::TestWithParam<TCurveCase> {};

TEST_P(EllipseEntity, DrawsItsFlattenedCurve) {
    const TCurveCase& c = GetParam();
    const TPath path = Drawn(c.blocks, c.entities);
    if (c.lineTos < 0) {
        EXPECT_TRUE(path.Vertices.empty());
        return;
    }
    EXPECT_EQ(path.Moves, 1);
    EXPECT_EQ(int(path.Vertices.size()), c.lineTos + 1);
    for (const auto& [index, pixel] : c.pinned) {
        const std::size_t i = index < 0 ? path.Vertices.size() - 1 : std::size_t(index);
        ASSERT_LT(i, path.Vertices.size());
        EXPECT_EQ(path.Vertices[i], pixel) << "vertex " << index;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EllipseEntity, testing::ValuesIn(EllipseCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Every vertex of a whole turned ellipse lies on it, within the rounding to pixels.
TEST(EllipseEntityShape, VerticesLieOnTheEllipse) {
    const double c = std::cos(Pi / 6), s = std::sin(Pi / 6);
    const TPath path = Drawn({}, Ellipse(300, 200, 150 * c, 150 * s, 0.4, 0, 0));
    ASSERT_GE(path.Vertices.size(), 40u);
    for (const TPixel& p : path.Vertices) {
        const double x = p.X - 300, y = (400 - p.Y) - 200;
        const double u = (x * c + y * s) / 150, v = (-x * s + y * c) / 60;
        EXPECT_NEAR(std::hypot(u, v), 1, 0.02) << p.X << " " << p.Y;
    }
}

// A SPLINE as files write it: flags, degree, knots, weights, control points, fit points.
TPairs Spline(int flags, int degree, const std::vector<double>& knots,
              const std::vector<double>& weights,
              const std::vector<std::pair<double, double>>& control,
              const std::vector<std::pair<double, double>>& fit = {}) {
    TPairs p = {{0, "SPLINE"},
                {8, "0"},
                {100, "AcDbSpline"},
                {70, std::to_string(flags)},
                {71, std::to_string(degree)},
                {72, std::to_string(knots.size())},
                {73, std::to_string(control.size())},
                {74, std::to_string(fit.size())}};
    for (double k : knots)
        p = p + TPairs{{40, Num(k)}};
    for (double w : weights)
        p = p + TPairs{{41, Num(w)}};
    for (const auto& [x, y] : control)
        p = p + TPairs{{10, Num(x)}, {20, Num(y)}, {30, "0"}};
    for (const auto& [x, y] : fit)
        p = p + TPairs{{11, Num(x)}, {21, Num(y)}, {31, "0"}};
    return p;
}

// Where a drawn vertex must lie: the distance of a pixel from the curve, in pixels.
using TDistance = double (*)(TPixel);

double Closest(TPixel p, double (*x)(double), double (*y)(double)) {
    double best = 1e300;
    for (int i = 0; i <= 4000; ++i) {
        const double t = i / 4000.0;
        best = std::fmin(best, std::hypot(p.X - x(t), p.Y - (400 - y(t))));
    }
    return best;
}

// The cubic Bezier of (100, 100), (100, 300), (500, 300), (500, 100): its middle is (300, 250).
double FromBezier(TPixel p) {
    return Closest(
        p,
        [](double t) {
            const double u = 1 - t;
            return u * u * u * 100 + 3 * u * u * t * 100 + 3 * u * t * t * 500 + t * t * t * 500;
        },
        [](double t) {
            const double u = 1 - t;
            return u * u * u * 100 + 3 * u * u * t * 300 + 3 * u * t * t * 300 + t * t * t * 100;
        });
}

// The circle of radius 100 about (200, 200).
double FromCircle(TPixel p) {
    return std::fabs(std::hypot(p.X - 200, (400 - p.Y) - 200) - 100);
}

// The diagonal y = x.
double FromDiagonal(TPixel p) {
    return std::fabs(p.X - (400 - p.Y)) / std::sqrt(2);
}

struct TSplineCase {
    const char* name;
    TPairs blocks, entities;
    std::vector<std::pair<int, TPixel>> pinned; // by index, -1 the last
    TDistance distance;                         // nullptr: only the pinned vertices
    int vertices;                               // -1: not checked
};

const std::vector<std::pair<double, double>> Bezier = {
    {100, 100}, {100, 300}, {500, 300}, {500, 100}};

const TSplineCase SplineCases[] = {
    // Clamped knots of a cubic with four control points: a Bezier.
    {"Bezier",
     {},
     Spline(8, 3, {0, 0, 0, 0, 1, 1, 1, 1}, {}, Bezier),
     {{0, At(100, 100)}, {-1, At(500, 100)}},
     FromBezier,
     -1},
    // Without knots the clamped uniform ones are made: the same Bezier.
    {"UniformKnots",
     {},
     Spline(8, 3, {}, {}, Bezier),
     {{0, At(100, 100)}, {-1, At(500, 100)}},
     FromBezier,
     -1},
    // A quadratic with the middle weight cos 45 degrees is a quarter circle.
    {"RationalQuarterCircle",
     {},
     Spline(12, 2, {0, 0, 0, 1, 1, 1}, {1, std::sqrt(0.5), 1},
            {{300, 200}, {300, 300}, {200, 300}}),
     {{0, At(300, 200)}, {-1, At(200, 300)}},
     FromCircle,
     -1},
    // Degree 1: the control polygon itself.
    {"DegreeOne",
     {},
     Spline(8, 1, {0, 0, 1, 2, 2}, {}, {{100, 100}, {200, 300}, {300, 100}}),
     {{0, At(100, 100)}, {1, At(200, 300)}, {2, At(300, 100)}},
     nullptr,
     3},
    // Fit points only, all on the diagonal: the cubic through them is the diagonal.
    {"FitPoints",
     {},
     Spline(8, 3, {}, {}, {}, {{100, 100}, {150, 150}, {300, 300}}),
     {{0, At(100, 100)}, {-1, At(300, 300)}},
     FromDiagonal,
     -1},
    {"InABlock",
     Block("S", 50, 0,
           Spline(8, 3, {0, 0, 0, 0, 1, 1, 1, 1}, {},
                  {{50, 100}, {50, 300}, {450, 300}, {450, 100}})),
     Insert("S", 100, 0),
     {{0, At(100, 100)}, {-1, At(500, 100)}},
     FromBezier,
     -1},
    // Degree 0, and knots out of order: the control polygon.
    {"DegreeZero",
     {},
     Spline(8, 0, {}, {}, {{100, 100}, {200, 300}, {300, 100}}),
     {{0, At(100, 100)}, {1, At(200, 300)}, {2, At(300, 100)}},
     nullptr,
     3},
    {"KnotsOutOfOrder",
     {},
     Spline(8, 3, {0, 0, 0, 0, 1, 0.5, 1, 1}, {}, Bezier),
     {{0, At(100, 100)}, {1, At(100, 300)}, {2, At(500, 300)}, {3, At(500, 100)}},
     nullptr,
     4},
};

class SplineEntity : public testing::TestWithParam<TSplineCase> {};

TEST_P(SplineEntity, DrawsItsCurve) {
    const TSplineCase& c = GetParam();
    const TPath path = Drawn(c.blocks, c.entities);
    EXPECT_EQ(path.Moves, 1);
    if (c.vertices >= 0) {
        EXPECT_EQ(int(path.Vertices.size()), c.vertices);
    }
    for (const auto& [index, pixel] : c.pinned) {
        const std::size_t i = index < 0 ? path.Vertices.size() - 1 : std::size_t(index);
        ASSERT_LT(i, path.Vertices.size());
        EXPECT_EQ(path.Vertices[i], pixel) << "vertex " << index;
    }
    if (c.distance) {
        EXPECT_GE(path.Vertices.size(), 3u);
        for (const TPixel& p : path.Vertices)
            EXPECT_LE(c.distance(p), 1.0) << p.X << " " << p.Y;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SplineEntity, testing::ValuesIn(SplineCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Control points past the buffer: the control polygon, the points held in one polyline and the
// rest streamed as lines, every point in order.
TEST(SplineEntityOverflow, DrawsItsWholeControlPolygon) {
    std::vector<std::pair<double, double>> control;
    const int n = MaxSplinePoints + 10;
    for (int i = 0; i < n; ++i) {
        control.push_back({i % 600, (i % 2) * 100 + 100});
    }
    const TPath path = Drawn({}, Spline(8, 3, {}, {}, control));
    ASSERT_EQ(int(path.Vertices.size()), n);
    for (int i = 0; i < n; i += 97)
        EXPECT_EQ(path.Vertices[std::size_t(i)], At(i % 600, (i % 2) * 100 + 100)) << i;
    EXPECT_EQ(path.Vertices.back(), At((n - 1) % 600, ((n - 1) % 2) * 100 + 100));
}

// A RAY or XLINE: base point and direction.
TPairs Infinite(const char* kind, double x, double y, double dx, double dy) {
    return TPairs{{0, kind}, {8, "0"},      {10, Num(x)},  {20, Num(y)},
                  {30, "0"}, {11, Num(dx)}, {21, Num(dy)}, {31, "0"}};
}

struct TLineCase {
    const char* name;
    TPairs blocks, entities;
    Lines calls; // as drawn, the view being the window: 640 by 400
};

class InfiniteLineEntity : public testing::TestWithParam<TLineCase> {};

TEST_P(InfiniteLineEntity, IsClippedToTheView) {
    const TLineCase& c = GetParam();
    TRunHarness run;
    run.UseDxf(Drawing(Section("HEADER", PixelExtents()) + Section("BLOCKS", c.blocks) +
                       Section("ENTITIES", c.entities)));
    run.Run(true);
    EXPECT_TRUE(run.Messages().empty());
    EXPECT_EQ(Only(Calls(run.Trace()), {"PEN", "MOVETO", "LINETO"}), c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InfiniteLineEntity,
    testing::Values(
        TLineCase{
            "XLineAcross", {}, Infinite("XLINE", 100, 100, 1, 0), Stroke(7, 0, 300, 640, 300)},
        TLineCase{"XLineSteep", {}, Infinite("XLINE", 200, 200, 1, 2), Stroke(7, 100, 400, 300, 0)},
        TLineCase{"RayDiagonal", {}, Infinite("RAY", 100, 100, 3, 3), Stroke(7, 100, 300, 400, 0)},
        TLineCase{
            "RayBackwards", {}, Infinite("RAY", 100, 100, -2, 0), Stroke(7, 100, 300, 0, 300)},
        TLineCase{"RayAwayFromTheView", {}, Infinite("RAY", 700, 100, 1, 0), {}},
        TLineCase{"ZeroDirection", {}, Infinite("XLINE", 100, 100, 0, 0), {}},
        TLineCase{"Coloured",
                  {},
                  Infinite("RAY", 100, 100, 0, 1) + TPairs{{62, "3"}},
                  Stroke(3, 100, 300, 100, 0)},
        // Turned a quarter turn by the insert: the ray runs up from the insertion point.
        TLineCase{"RayInABlock", Block("R", 10, 10, Infinite("RAY", 10, 10, 1, 0)),
                  Insert("R", 100, 200, 1, 1, 90), Stroke(7, 100, 200, 100, 0)}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
