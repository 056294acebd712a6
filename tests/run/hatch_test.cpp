// HATCH through whole runs, one world unit a pixel with y upwards ((x, y) lands on pixel
// (x, 400 - y)): boundaries of every path kind as one even-odd POLYPOLYGON, pattern lines inside
// the boundary only, and input that must end in a picture.
#include "platform/gdi/gdi_objects.h"
#include "tests/support/drawn_calls.h"
#include "tests/support/dxf_builder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>

namespace {

using namespace run_test;
using Lines = std::vector<std::string>;

struct TXy {
    double X, Y, Bulge = 0;
};

// A polyline path (92 = 2) of the vertices, closed (73) or not.
TPairs PolylinePath(const std::vector<TXy>& vertices, bool closed = true) {
    TPairs p{{92, "2"}, {72, "1"}, {73, closed ? "1" : "0"}, {93, std::to_string(vertices.size())}};
    for (const TXy& v : vertices) {
        p = p + TPairs{{10, Num(v.X)}, {20, Num(v.Y)}};
        if (v.Bulge != 0) p.push_back({42, Num(v.Bulge)});
    }
    return p + TPairs{{97, "0"}};
}

TPairs Square(double x0, double y0, double x1, double y1) {
    return PolylinePath({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// An edge path (92 = 0) of the edges, each starting with its 72.
TPairs EdgePath(int edges, const TPairs& data) {
    return TPairs{{92, "0"}, {93, std::to_string(edges)}} + data + TPairs{{97, "1"}, {330, "2F"}};
}

TPairs LineEdge(double x0, double y0, double x1, double y1) {
    return {{72, "1"}, {10, Num(x0)}, {20, Num(y0)}, {11, Num(x1)}, {21, Num(y1)}};
}

TPairs ArcEdge(double cx, double cy, double r, double start, double end, bool ccw) {
    return {{72, "2"},        {10, Num(cx)},  {20, Num(cy)},        {40, Num(r)},
            {50, Num(start)}, {51, Num(end)}, {73, ccw ? "1" : "0"}};
}

// The whole entity: the groups given first, then the paths, then the fill: solid (70 = 1) when
// no pattern lines are given.
TPairs Hatch(const std::vector<TPairs>& paths, const TPairs& pattern = {},
             const TPairs& groups = {}, const char* extrusionZ = "1") {
    TPairs p = TPairs{{0, "HATCH"}, {5, "4A"}, {100, "AcDbEntity"}, {8, "0"}} + groups +
               TPairs{{100, "AcDbHatch"},
                      {10, "0"},
                      {20, "0"},
                      {30, "0"},
                      {210, "0"},
                      {220, "0"},
                      {230, extrusionZ},
                      {2, pattern.empty() ? "SOLID" : "USER"},
                      {70, pattern.empty() ? "1" : "0"},
                      {71, "0"},
                      {91, std::to_string(paths.size())}};
    for (const TPairs& path : paths)
        p.insert(p.end(), path.begin(), path.end());
    p = p + TPairs{{75, "0"}, {76, "1"}};
    if (!pattern.empty()) p = p + TPairs{{52, "0"}, {41, "1"}, {77, "0"}} + pattern;
    return p + TPairs{{98, "1"}, {10, "150"}, {20, "150"}};
}

// One pattern line: angle, base point, offset to the next line, dashes.
TPairs PatternLine(double angle, double bx, double by, double ox, double oy,
                   const std::vector<double>& dashes = {}) {
    TPairs p{{53, Num(angle)}, {43, Num(bx)}, {44, Num(by)},
             {45, Num(ox)},    {46, Num(oy)}, {79, std::to_string(dashes.size())}};
    for (double d : dashes)
        p.push_back({49, Num(d)});
    return p;
}

TPairs Pattern(const std::vector<TPairs>& lines) {
    TPairs p{{78, std::to_string(lines.size())}};
    for (const TPairs& l : lines)
        p = p + l;
    return p;
}

std::string InView(const TPairs& entities) {
    return Drawing(Section("HEADER", PixelExtents()) + Section("ENTITIES", entities));
}

struct TPixel {
    int X, Y;
    bool operator==(const TPixel&) const = default;
    bool operator<(const TPixel& o) const { return X != o.X ? X < o.X : Y < o.Y; }
};
using TRing = std::vector<TPixel>;

// The rings of the first POLYPOLYGON of the calls; none when there is none.
std::vector<TRing> Rings(const Lines& calls) {
    for (const std::string& c : calls) {
        if (!c.starts_with("POLYPOLYGON")) continue;
        std::vector<TRing> rings(1);
        std::istringstream in(c.substr(11));
        std::string word;
        while (in >> word) {
            if (word == "/") {
                rings.emplace_back();
                continue;
            }
            TPixel p;
            std::sscanf(word.c_str(), "(%d,%d)", &p.X, &p.Y);
            rings.back().push_back(p);
        }
        return rings;
    }
    return {};
}

bool Has(const TRing& ring, TPixel p) {
    return std::find(ring.begin(), ring.end(), p) != ring.end();
}

// Every point of the ring within a pixel of the circle about (cx, cy) or on the straight part.
bool OnCircleOrLine(const TRing& ring, double cx, double cy, double r, int lineY) {
    return std::all_of(ring.begin(), ring.end(), [&](TPixel p) {
        return p.Y == lineY || std::abs(std::hypot(p.X - cx, p.Y - cy) - r) <= 1;
    });
}

struct TRun {
    Lines trace, calls;
    bool played = false; // the metafile replays the window's picture
};

TRun Drawn(const TPairs& entities) {
    TRunHarness run;
    run.UseDxf(InView(entities));
    run.Run(true);
    EXPECT_TRUE(run.Messages().empty());
    return {run.Trace(), Calls(run.Trace()),
            DifferingPixels(run.Pixels(), run.PlayedMetafile()) == 0};
}

// The whole record sequence of a solid fill: pen and brush of the colour, one POLYPOLYGON, the
// brush given back and deleted; on the window, the hole is left black and the ring's outline
// drawn round it.
TEST(Hatch, SquareWithASquareHoleIsOnePolyPolygonOfTwoRings) {
    TRunHarness run;
    run.UseDxf(
        InView(Hatch({Square(100, 100, 300, 300), Square(150, 150, 250, 250)}, {}, {{62, "3"}})));
    const int brushes = platform::gdi::LiveObjectCount(platform::gdi::ObjectKind::Brush);
    run.Run(true);
    EXPECT_TRUE(run.Messages().empty());
    EXPECT_EQ(DrawingRecords(run.Trace()),
              (Lines{"CREATEPENINDIRECT 1 style=0 width=1 colour=0,255,0", "SELECTOBJECT 1",
                     "CREATEBRUSHINDIRECT 2 style=0 colour=0,255,0 hatch=0", "SELECTOBJECT 2",
                     "POLYPOLYGON (100,300) (300,300) (300,100) (100,100) / (150,250) (250,250) "
                     "(250,150) (150,150)",
                     "CREATEBRUSHINDIRECT 3 style=0 colour=255,255,255 hatch=0", "SELECTOBJECT 3",
                     "DELETEOBJECT 2"}));
    EXPECT_EQ(platform::gdi::LiveObjectCount(platform::gdi::ObjectKind::Brush), brushes);
    const platform::Pixel green = platform::PixelFromColour(RGB(0, 255, 0));
    EXPECT_EQ(run.Pixels().Row(200)[120], green);
    EXPECT_EQ(run.Pixels().Row(200)[150], green); // the hole's outline
    EXPECT_EQ(run.Pixels().Row(200)[200], platform::PixelFromColour(RGB(0, 0, 0)));
    EXPECT_EQ(DifferingPixels(run.Pixels(), run.PlayedMetafile()), 0);
}

// Each kind of boundary path becomes one ring, closed whatever the file says.
TEST(Hatch, EveryPathKindIsOneRing) {
    struct Case {
        const char* name;
        TPairs path;
        std::function<void(const TRing&)> check;
    };
    const TRing triangle{{100, 300}, {300, 300}, {200, 100}};
    // The right half of the circle about (300, 200), radius 100: through (400, 200).
    auto rightHalf = [](const TRing& r) {
        EXPECT_TRUE(Has(r, {100, 300}) && Has(r, {300, 300}) && Has(r, {400, 200}) &&
                    Has(r, {300, 100}) && Has(r, {100, 100}));
        EXPECT_GT(r.size(), 8u);
        EXPECT_TRUE(std::all_of(r.begin(), r.end(), [](TPixel p) {
            return p.X <= 300 || std::abs(std::hypot(p.X - 300, p.Y - 200) - 100) <= 1;
        }));
    };
    const Case cases[] = {
        {"an open polyline path is closed",
         PolylinePath({{100, 100}, {300, 100}, {200, 300}}, false),
         [&](const TRing& r) { EXPECT_EQ(r, triangle); }},
        {"a repeated first vertex is not doubled",
         PolylinePath({{100, 100}, {300, 100}, {200, 300}, {100, 100}}, false),
         [&](const TRing& r) { EXPECT_EQ(r, triangle); }},
        // Bulge 1 from (100, 200) to (300, 200): the half circle below, counter-clockwise,
        // then straight back.
        {"a bulge of 1 is a half circle", PolylinePath({{100, 200, 1}, {300, 200}}),
         [](const TRing& r) {
             EXPECT_EQ(r.front(), (TPixel{100, 200}));
             EXPECT_EQ(r.back(), (TPixel{300, 200}));
             EXPECT_TRUE(Has(r, {200, 300}));
             EXPECT_GT(r.size(), 8u);
             EXPECT_TRUE(OnCircleOrLine(r, 200, 200, 100, 200));
         }},
        // On a closed path the last vertex's bulge bends the way back to the first.
        {"the closing segment takes the last bulge", PolylinePath({{100, 200}, {300, 200, 1}}),
         [](const TRing& r) {
             EXPECT_EQ(r.front(), (TPixel{100, 200}));
             EXPECT_TRUE(Has(r, {200, 100}));
             EXPECT_TRUE(OnCircleOrLine(r, 200, 200, 100, 200));
         }},
        {"lines and a counter-clockwise arc",
         EdgePath(4, LineEdge(100, 100, 300, 100) + ArcEdge(300, 200, 100, 270, 90, true) +
                         LineEdge(300, 300, 100, 300) + LineEdge(100, 300, 100, 100)),
         rightHalf},
        // The same boundary walked the other way: a clockwise arc gives its angles as seen from
        // below, 270 and 90 for the arc from 90 down through 0 to -90.
        {"a clockwise arc",
         EdgePath(4, LineEdge(100, 100, 100, 300) + LineEdge(100, 300, 300, 300) +
                         ArcEdge(300, 200, 100, 270, 90, false) + LineEdge(300, 100, 100, 100)),
         rightHalf},
        // The upper half of the ellipse about (200, 200), semi-axes 100 and 50.
        {"an elliptic arc",
         EdgePath(2, TPairs{{72, "3"},
                            {10, "200"},
                            {20, "200"},
                            {11, "100"},
                            {21, "0"},
                            {40, "0.5"},
                            {50, "0"},
                            {51, "180"},
                            {73, "1"}} +
                         LineEdge(100, 200, 300, 200)),
         [](const TRing& r) {
             EXPECT_EQ(r.front(), (TPixel{300, 200}));
             EXPECT_TRUE(Has(r, {200, 150}) && Has(r, {100, 200}));
             EXPECT_TRUE(std::all_of(r.begin(), r.end(), [](TPixel p) {
                 const double u = (p.X - 200) / 100.0, v = (p.Y - 200) / 50.0;
                 return p.Y <= 200 && std::abs(std::hypot(u, v) - 1) < 0.03;
             }));
         }},
        // A quadratic through (100, 100) and (300, 100) pulled up by (200, 300): its top is at
        // (200, 200).
        {"a spline edge",
         EdgePath(2, TPairs{{72, "4"},
                            {94, "2"},
                            {73, "0"},
                            {74, "0"},
                            {95, "6"},
                            {96, "3"},
                            {40, "0"},
                            {40, "0"},
                            {40, "0"},
                            {40, "1"},
                            {40, "1"},
                            {40, "1"},
                            {10, "100"},
                            {20, "100"},
                            {10, "200"},
                            {20, "300"},
                            {10, "300"},
                            {20, "100"},
                            {97, "0"}} +
                         LineEdge(300, 100, 100, 100)),
         [](const TRing& r) {
             EXPECT_EQ(r.front(), (TPixel{100, 300}));
             EXPECT_EQ(r.back(), (TPixel{300, 300}));
             EXPECT_EQ(
                 std::min_element(r.begin(), r.end(), [](TPixel a, TPixel b) { return a.Y < b.Y; })
                     ->Y,
                 200);
             EXPECT_GT(r.size(), 8u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRun run = Drawn(Hatch({c.path}));
        const std::vector<TRing> rings = Rings(run.calls);
        ASSERT_EQ(rings.size(), 1u);
        c.check(rings[0]);
        EXPECT_TRUE(run.played);
    }
}

// Lines across the square from (100, 100) to (300, 300), through the base point and every
// offset from it; dashes repeat from the base point along the line.
TEST(Hatch, PatternLinesAreDrawnInsideTheBoundaryOnly) {
    struct Case {
        const char* name;
        std::vector<TPairs> square;
        TPairs pattern;
        Lines segments;
    };
    const std::vector<TPairs> square{Square(100, 100, 300, 300)};
    const Case cases[] = {
        // y = 125, 175, 225 and 275, upwards.
        {"solid lines",
         square,
         Pattern({PatternLine(0, 0, 25, 0, 50)}),
         {"100,275 300,275", "100,225 300,225", "100,175 300,175", "100,125 300,125"}},
        // y = 150 and 250; dashes of 60 and gaps of 40 from x = 10: 110 to 170, 210 to 270.
        {"dashes",
         square,
         Pattern({PatternLine(0, 10, 50, 0, 100, {60, -40})}),
         {"110,250 170,250", "210,250 270,250", "110,150 170,150", "210,150 270,150"}},
        // Upwards at x = 250 and 150: at 90 degrees the offset to the next line is along -x.
        {"a second family at 90 degrees",
         square,
         Pattern({PatternLine(0, 0, 50, 0, 100), PatternLine(90, 150, 0, -100, 0)}),
         {"100,250 300,250", "100,150 300,150", "250,300 250,100", "150,300 150,100"}},
        // The hole from (150, 150) to (250, 250) cuts the line at y = 160 in two.
        {"a hole",
         {Square(100, 100, 300, 300), Square(150, 150, 250, 250)},
         Pattern({PatternLine(0, 0, 60, 0, 100)}),
         {"100,240 150,240", "250,240 300,240", "100,140 300,140"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRun run = Drawn(Hatch(c.square, c.pattern));
        EXPECT_TRUE(Only(run.calls, {"POLY"}).empty());
        EXPECT_EQ(Segments(run.trace), c.segments);
        EXPECT_TRUE(run.played);
    }
}

// A block keeps a pattern as its lines, and one too dense to keep as lines as its fill.
TEST(Hatch, BlocksKeepPatternsAsLinesOrFill) {
    auto drawn = [](const TPairs& pattern) {
        TRunHarness run;
        run.UseDxf(
            Drawing(Section("HEADER", PixelExtents()) +
                    Section("BLOCKS", Block("P", 0, 0, Hatch({Square(0, 0, 100, 100)}, pattern))) +
                    Section("ENTITIES", Insert("P", 100, 100))));
        run.Run(true);
        EXPECT_TRUE(run.Messages().empty());
        return run.Trace();
    };
    // Lines at y = 25 and 75 of the block, inserted at (100, 100).
    const Lines lines = drawn(Pattern({PatternLine(0, 0, 25, 0, 50)}));
    EXPECT_EQ(Segments(lines), (Lines{"100,275 200,275", "100,225 200,225"}));
    // 10,000 lines, far more than a block keeps.
    const Lines filled = drawn(Pattern({PatternLine(0, 0, 0.005, 0, 0.01)}));
    EXPECT_TRUE(Segments(filled).empty());
    EXPECT_EQ(Only(filled, {"POLYPOLYGON"}),
              Lines{"POLYPOLYGON (100,300) (200,300) (200,200) (100,200)"});
}

// Fill colours and planes.
TEST(Hatch, FillsInItsColourInTheWorldPlane) {
    struct Case {
        const char* name;
        TPairs hatch;
        Lines calls;
    };
    const char* square = "POLYPOLYGON (100,300) (300,300) (300,100) (100,100)";
    const Case cases[] = {
        // A gradient is drawn solid in its first colour: 421 (blue, slot 5) over 63.
        {"a gradient in its first true colour",
         Hatch({Square(100, 100, 300, 300)}, {}, {{62, "1"}}) + TPairs{{450, "1"},
                                                                       {451, "0"},
                                                                       {452, "0"},
                                                                       {453, "2"},
                                                                       {463, "0"},
                                                                       {63, "3"},
                                                                       {421, "255"},
                                                                       {463, "1"},
                                                                       {63, "2"},
                                                                       {421, "16776960"},
                                                                       {470, "LINEAR"}},
         {"PEN 5", "BRUSH", square, "BRUSH"}},
        {"a gradient without true colours",
         Hatch({Square(100, 100, 300, 300)}, {}, {{62, "1"}}) +
             TPairs{{450, "1"}, {453, "2"}, {63, "3"}, {63, "2"}},
         {"PEN 3", "BRUSH", square, "BRUSH"}},
        // Extrusion (0, 0, -1): the plane seen from below, its x mirrored.
        {"a mirrored plane",
         Hatch({Square(-300, 100, -100, 300)}, {}, {{62, "2"}}, "-1"),
         {"PEN 2", "BRUSH", "POLYPOLYGON (300,300) (100,300) (100,100) (300,100)", "BRUSH"}},
        // A pattern whose lines cannot be told apart is filled instead.
        {"a pattern too dense to draw",
         Hatch({Square(100, 100, 300, 300)}, Pattern({PatternLine(0, 0, 0, 0, 1e-6)}), {{62, "4"}}),
         {"PEN 4", "BRUSH", square, "BRUSH"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Only(Drawn(c.hatch).calls, {"PEN", "BRUSH", "POLY"}), c.calls);
    }
}

// Input that must end in a picture without a message, quickly and without growing memory.
TEST(Hatch, BadInputEndsInAPicture) {
    std::vector<TPairs> manyPaths;
    for (int i = 0; i < 100000; ++i)
        manyPaths.push_back(PolylinePath(
            {{double(i % 600), 10}, {double(i % 600) + 1, 10}, {double(i % 600), 11}}));
    TPairs longPath{{92, "2"}, {72, "0"}, {73, "1"}, {93, "20000"}};
    for (int i = 0; i < 20000; ++i) {
        longPath.push_back({10, Num(100 + 100 * std::cos(i * 1e-4 * 6.28))});
        longPath.push_back({20, Num(200 + 100 * std::sin(i * 1e-4 * 6.28))});
    }
    struct Case {
        const char* name;
        TPairs entities;
        std::size_t filled; // POLYPOLYGONs; the others drawn as lines only
    };
    const Case cases[] = {
        {"an edge of type 9 is left out",
         Hatch({EdgePath(3, LineEdge(100, 100, 300, 100) +
                                TPairs{{72, "9"}, {10, "5"}, {20, "5"}, {40, "1e30"}} +
                                LineEdge(300, 300, 100, 300))}),
         1},
        {"a self-intersecting boundary",
         Hatch({PolylinePath({{100, 100}, {300, 300}, {300, 100}, {100, 300}})}), 1},
        {"bulges of 1e30 and NaN",
         Hatch({PolylinePath({{100, 100, 1e30}, {300, 100}, {300, 300}})}) +
             Hatch({TPairs{{92, "2"},
                           {73, "1"},
                           {10, "100"},
                           {20, "100"},
                           {42, "NaN"},
                           {10, "200"},
                           {20, "100"},
                           {10, "200"},
                           {20, "200"}}}),
         2},
        {"coordinates out of every range",
         Hatch({PolylinePath({{1e300, 100}, {-1e300, 100}, {300, 1e300}, {100, 300}})}), 1},
        {"a spline edge of degree 30 with knots out of order",
         Hatch({EdgePath(2, TPairs{{72, "4"},
                                   {94, "30"},
                                   {95, "3"},
                                   {96, "3"},
                                   {40, "5"},
                                   {40, "1"},
                                   {40, "0"},
                                   {10, "100"},
                                   {20, "100"},
                                   {10, "200"},
                                   {20, "300"},
                                   {10, "300"},
                                   {20, "100"}} +
                                LineEdge(300, 100, 100, 100))}),
         1},
        {"arcs of no radius and of infinite sweep",
         Hatch({EdgePath(2, ArcEdge(200, 200, 0, 0, 90, true) +
                                ArcEdge(200, 200, 50, -1e300, 1e300, false))}),
         1},
        {"a pattern of lines with no spacing",
         Hatch({Square(100, 100, 300, 300)}, Pattern({PatternLine(0, 0, 0, 50, 0)})), 0},
        {"no path at all, or a count of a billion",
         Hatch({}) + TPairs{{0, "HATCH"}, {91, "1000000000"}}, 0},
        {"more points than the buffer holds", Hatch({longPath}), 0},
        {"100,000 paths", Hatch(manyPaths), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRunHarness run;
        run.UseDxf(InView(c.entities + Line(0, 0, 1, 0)));
        const auto start = std::chrono::steady_clock::now();
        run.Run(true);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_TRUE(run.Messages().empty());
        const Lines calls = Calls(run.Trace());
        EXPECT_EQ(Only(calls, {"POLYPOLYGON"}).size(), c.filled);
        // The line after it is still drawn: the reading went on.
        EXPECT_EQ(Segments(run.Trace()).back(), "0,400 1,400");
        EXPECT_LT(took, std::chrono::seconds(60)); // a second or less, several under sanitizers
    }
}

// 256 families of short dashes over the whole window: each alone would make a million
// segments; the hatch as a whole stops at about that many.
TEST(Hatch, ManyDenseFamiliesEndQuickly) {
    std::vector<TPairs> families;
    for (int i = 0; i < 256; ++i)
        families.push_back(PatternLine(i, 0, 0, 0, 0.5, {0.1, -0.1}));
    TRunHarness run;
    run.UseDxf(InView(Hatch({Square(0, 0, 640, 400)}, Pattern(families))));
    const auto start = std::chrono::steady_clock::now();
    run.Run(false);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    EXPECT_TRUE(run.Messages().empty());
}

// What a run leaves in the buffers that later runs take again (the scan of a pattern fill, the
// blocks of the record stores) changes nothing of what a later run draws or records.
TEST(Hatch, ARunDrawsTheSameAfterABigOne) {
    auto drawn = [](const std::string& dxf) {
        TRunHarness run;
        run.UseDxf(dxf);
        run.Run(true);
        std::ifstream in(run.MetafilePath(), std::ios::binary);
        return std::pair{Calls(run.Trace()), std::string(std::istreambuf_iterator<char>(in), {})};
    };
    const std::string small = InView(Hatch({Square(100, 100, 300, 300), Square(150, 150, 250, 250)},
                                           Pattern({PatternLine(30, 0, 0, 0, 20)})));
    // A ring of 3,000 edges, and a block of 1,500 lines: two blocks of the entity store.
    std::vector<TXy> ring;
    for (int i = 0; i < 3000; ++i)
        ring.push_back(
            {200 + 150 * std::cos(i * 2 * M_PI / 3000), 200 + 150 * std::sin(i * 2 * M_PI / 3000)});
    TPairs block{{0, "BLOCK"}, {2, "MANY"}, {10, "0"}, {20, "0"}};
    for (int i = 0; i < 1500; ++i)
        block = block + Line(i % 640, 0, 640 - i % 640, 400);
    const std::string big = Drawing(
        Section("HEADER", PixelExtents()) + Section("BLOCKS", block + TPairs{{0, "ENDBLK"}}) +
        Section("ENTITIES", Hatch({PolylinePath(ring)}, Pattern({PatternLine(45, 0, 0, 0, 3)})) +
                                TPairs{{0, "INSERT"}, {2, "MANY"}, {10, "0"}, {20, "0"}}));

    const auto before = drawn(small);
    const auto bigRun = drawn(big);
    EXPECT_GT(bigRun.first.size(), 1500u);
    const auto after = drawn(small);
    EXPECT_FALSE(before.first.empty());
    EXPECT_EQ(after.first, before.first);
    EXPECT_EQ(after.second, before.second);
}

} // namespace
