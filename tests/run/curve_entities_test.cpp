// ELLIPSE, SPLINE, RAY and XLINE as drawn. Every drawing is shown one unit a pixel, y upwards:
// (x, y) lands on pixel (x, 400 - y), so half a pixel, the tolerance of a flattened curve, is
// half a unit.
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

} // namespace
