// The SVG picture of a drawing run: each kind of entity as its elements, their coordinates and
// colours, on the 640 x 400 test window one unit a pixel, y upwards: (x, y) lands on pixel
// (x, 400 - y). A stroke runs through the centres of the pixels the window paints, from half a
// pixel before the first to half a pixel after the last.
#include "render/svg_target.h"
#include "tests/support/dxf_builder.h"
#include "tests/support/run_harness.h"

#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <regex>
#include <sstream>

namespace {

using namespace run_test;
using Lines = std::vector<std::string>;

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The elements after the background, one a line.
Lines Body(const std::string& svg) {
    Lines body;
    std::istringstream in(svg);
    std::string line;
    bool started = false;
    while (std::getline(in, line)) {
        if (started && line != "</svg>") body.push_back(line);
        started = started || line.starts_with("<rect ");
    }
    return body;
}

// A DXF run drawn with an SVG picture beside it; the picture's text.
std::string DrawnSvg(TRunHarness& run, const std::string& dxf, bool toMetafile = false) {
    run.UseDxf(dxf);
    TSvgTarget svg;
    const std::string path = (run.Folder() / "picture.svg").string();
    EXPECT_TRUE(svg.Open(path.c_str()));
    run.Window().Svg = &svg;
    run.Run(toMetafile);
    run.Window().Svg = nullptr;
    EXPECT_TRUE(svg.Commit());
    return ReadAll(path);
}

// Every vertex at a pixel centre in the picture's paths and polygons names a pixel that the
// window painted in the element's colour.
void ExpectVerticesOnPaintedPixels(const Lines& body, const platform::Surface& pixels) {
    static const std::regex element(
        R"re(^<(path|polygon) stroke="#([0-9a-f]{6})".* (d|points)="([^"]*)"/>$)re");
    static const std::regex number(R"(-?[0-9]+(\.[0-9]+)?)");
    for (const std::string& e : body) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(e, m, element)) << e;
        const platform::Pixel colour = platform::Pixel(std::stoul(m[2].str(), nullptr, 16));
        const std::string coordinates = m[4].str();
        std::vector<double> v;
        for (auto i = std::sregex_iterator(coordinates.begin(), coordinates.end(), number);
             i != std::sregex_iterator(); ++i)
            v.push_back(std::stod(i->str()));
        ASSERT_EQ(v.size() % 2, 0u) << e;
        for (std::size_t i = 0; i < v.size(); i += 2) {
            const double x = v[i] - 0.5, y = v[i + 1] - 0.5;
            if (x != std::floor(x) || y != std::floor(y)) continue; // an end, half a pixel out
            ASSERT_TRUE(x >= 0 && y >= 0 && x < pixels.width && y < pixels.height) << e;
            EXPECT_EQ(pixels.Row(int(y))[int(x)], colour) << x << "," << y << " of " << e;
        }
    }
}

struct TSvgCase {
    const char* name;
    TPairs blocks;
    TPairs entities;
    Lines body;
};

void PrintTo(const TSvgCase& c, std::ostream* os) {
    *os << c.name;
}

class SvgDrawing : public testing::TestWithParam<TSvgCase> {};

TEST_P(SvgDrawing, WritesTheElementsOfWhatTheWindowShows) {
    const TSvgCase& c = GetParam();
    TRunHarness run;
    // One stroke for 'I', down the middle of its cell: grid points 5 (top) to 95 (baseline).
    run.UseFont(FontFile({{'I', {{5, 95}}}}));
    const std::string svg =
        DrawnSvg(run, Drawing(Section("HEADER", PixelExtents()) + Section("BLOCKS", c.blocks) +
                              Section("ENTITIES", c.entities)));
    const Lines body = Body(svg);
    EXPECT_EQ(body, c.body);
    ExpectVerticesOnPaintedPixels(body, run.Pixels());
}

const TPairs Red = {{62, "1"}}, Yellow = {{62, "2"}}, Green = {{62, "3"}}, Blue = {{62, "5"}};

INSTANTIATE_TEST_SUITE_P(
    Entities, SvgDrawing,
    testing::Values(
        // Pixels 10 to 19 of row 390: the window leaves out the end pixel.
        TSvgCase{"Line",
                 {},
                 Line(10, 10, 20, 10, Red),
                 {R"(<path stroke="#ff0000" d="M10 390.5L20 390.5"/>)"}},
        // From (0, 400) to (10, 395): the last pixel painted is (9, 395), the ends lie half a
        // pixel out along x.
        TSvgCase{"SlopedLine",
                 {},
                 Line(0, 0, 10, 5),
                 {R"(<path stroke="#ffffff" d="M0 400.75L10 395.25"/>)"}},
        // A line of one pixel still paints that pixel.
        TSvgCase{"OnePixelLine",
                 {},
                 Line(10, 10, 11, 10),
                 {R"(<path stroke="#ffffff" d="M10 390.5L11 390.5"/>)"}},
        // Arms three pixels either side of (100, 300), each without its end pixel.
        TSvgCase{"Point",
                 {},
                 Point(100, 100, Green),
                 {R"(<path stroke="#00ff00" d="M97 300.5L103 300.5M100.5 297L100.5 303"/>)"}},
        // 36 segments of 10 degrees from (110, 300), counter-clockwise, closing on their start.
        TSvgCase{"Circle",
                 {},
                 Circle(100, 100, 10, Yellow),
                 {"<path stroke=\"#ffff00\" d=\"M110.5 301L110.5 298.5L109.5 297.5L109.5 295.5"
                  "L108.5 294.5L106.5 292.5L105.5 291.5L103.5 291.5L102.5 290.5L100.5 290.5"
                  "L98.5 290.5L97.5 291.5L95.5 291.5L94.5 292.5L92.5 294.5L91.5 295.5L91.5 297.5"
                  "L90.5 298.5L90.5 300.5L90.5 302.5L91.5 303.5L91.5 305.5L92.5 306.5L94.5 308.5"
                  "L95.5 309.5L97.5 309.5L98.5 310.5L100.5 310.5L102.5 310.5L103.5 309.5"
                  "L105.5 309.5L106.5 308.5L108.5 306.5L109.5 305.5L109.5 303.5L110.5 302.5"
                  "L110.5 301\"/>"}},
        // Corners 1, 2, 4, 3: the outline walked, filled and outlined in its colour.
        TSvgCase{
            "Solid",
            {},
            Solid({10, 10, 50, 10, 10, 30, 50, 30}, Blue),
            {R"(<polygon stroke="#0000ff" fill="#0000ff" points="10.5,390.5 50.5,390.5 50.5,370.5 10.5,370.5"/>)"}},
        // A HATCH's square with a square hole: one path of two rings, filled even-odd.
        TSvgCase{
            "SolidHatch",
            {},
            TPairs{{0, "HATCH"}, {62, "5"},  {70, "1"},  {91, "2"},  {92, "2"},  {73, "1"},
                   {93, "4"},    {10, "10"}, {20, "10"}, {10, "50"}, {20, "10"}, {10, "50"},
                   {20, "50"},   {10, "10"}, {20, "50"}, {92, "2"},  {73, "1"},  {93, "4"},
                   {10, "20"},   {20, "20"}, {10, "40"}, {20, "20"}, {10, "40"}, {20, "40"},
                   {10, "20"},   {20, "40"}, {75, "0"}},
            {R"(<path stroke="#0000ff" fill="#0000ff" d="M10.5 390.5L50.5 390.5L50.5 350.5L10.5 350.5ZM20.5 380.5L40.5 380.5L40.5 360.5L20.5 360.5Z"/>)"}},
        // Two strokes of 'I' in cells 10 wide from (100, 100), height 10: from 9 units up to the
        // baseline.
        TSvgCase{"Text",
                 {},
                 Text({{62, "1"}, {10, "100"}, {20, "100"}, {40, "10"}, {1, "II"}}),
                 {R"(<path stroke="#ff0000" d="M105.5 291L105.5 300M115.5 291L115.5 300"/>)"}},
        // Each insert draws its block once, nested ones too; an unnamed block before ENTITIES is
        // drawn as it is read, once.
        TSvgCase{
            "Inserts",
            Block("B", 0, 0, Line(0, 0, 10, 0, Red)) + Block("OUT", 0, 0, Insert("B", 0, 20)) +
                TPairs{{0, "BLOCK"}, {10, "0"}, {20, "0"}} + Line(0, 100, 5, 100, Green) +
                TPairs{{0, "ENDBLK"}},
            Insert("B", 100, 100) + Insert("B", 200, 100) + Insert("OUT", 300, 100),
            {R"(<path stroke="#00ff00" d="M0 300.5L5 300.5"/>)",
             R"(<path stroke="#ff0000" d="M100 300.5L110 300.5M200 300.5L210 300.5M300 280.5L310 280.5"/>)"}},
        // One path a run of lines in the same pen, in the order drawn.
        TSvgCase{"PenRuns",
                 {},
                 Line(0, 10, 5, 10, Red) + Line(0, 20, 5, 20, Red) + Line(0, 30, 5, 30, Green) +
                     Line(0, 40, 5, 40, Red),
                 {R"(<path stroke="#ff0000" d="M0 390.5L5 390.5M0 380.5L5 380.5"/>)",
                  R"(<path stroke="#00ff00" d="M0 370.5L5 370.5"/>)",
                  R"(<path stroke="#ff0000" d="M0 360.5L5 360.5"/>)"}}),
    [](const auto& param) { return param.param.name; });

TEST(SvgPicture, IsTheClientAreaOnBlackAndLeavesTheMetafileAsItWas) {
    const std::string dxf = EntitiesOnly(Line(0, 0, 100, 100) + Circle(50, 50, 20, {{62, "4"}}));
    Lines plainTrace;
    platform::Surface plainPixels;
    {
        TRunHarness plain;
        plain.UseDxf(dxf);
        plain.Run(true);
        plainTrace = plain.Trace();
        plainPixels = plain.Pixels();
    }
    TRunHarness withSvg;
    const std::string svg = DrawnSvg(withSvg, dxf, true);
    EXPECT_EQ(svg.substr(0, svg.find("<path")),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"640\" "
              "height=\"400\" viewBox=\"0 0 640 400\" fill=\"none\" stroke-width=\"1\" "
              "fill-rule=\"evenodd\" shape-rendering=\"crispEdges\">\n"
              "<rect width=\"640\" height=\"400\" fill=\"#000000\"/>\n");
    EXPECT_TRUE(svg.ends_with("\"/>\n</svg>\n"));
    EXPECT_EQ(Body(svg).size(), 2u);
    EXPECT_EQ(withSvg.Trace(), plainTrace);
    EXPECT_EQ(DifferingPixels(withSvg.Pixels(), plainPixels), 0);
}

} // namespace
