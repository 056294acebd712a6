// A text drawn with the font the program ships, police.dat as the build compiles it, against the
// strokes that resources/font/police.txt gives for its characters.
#include "tests/support/drawn_calls.h"
#include "tests/support/dxf_builder.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using namespace run_test;
using Lines = std::vector<std::string>;

struct TGridPoint {
    int Column, Row;
};
using TGridStroke = std::pair<TGridPoint, TGridPoint>;

std::string Trimmed(std::string line) {
    line.erase(std::min(line.find('#'), line.size()));
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

// The strokes of one character of the font source, whose block must be made of chains of
// "column,row" points only: each step of a chain is one stroke.
std::vector<TGridStroke> SourceStrokes(char character) {
    std::ifstream source(LUMIVEX_SOURCE_DIR "/resources/font/police.txt");
    std::string header = "char " + std::to_string(int(character)) + " '" + character + "'";
    std::vector<TGridStroke> strokes;
    bool inBlock = false;
    for (std::string line; std::getline(source, line);) {
        line = Trimmed(line);
        if (line.empty()) continue;
        if (line.starts_with("char ") || line.starts_with("shape ")) {
            if (inBlock) break;
            inBlock = line == header;
            continue;
        }
        if (!inBlock) continue;
        EXPECT_FALSE(line.starts_with("use")) << header << " is not made of chains only";
        std::istringstream chain(line);
        std::vector<TGridPoint> points;
        for (std::string point; std::getline(chain, point, '-');) {
            TGridPoint p;
            char comma;
            std::istringstream(point) >> p.Column >> comma >> p.Row;
            points.push_back(p);
        }
        for (std::size_t i = 1; i < points.size(); ++i)
            strokes.push_back({points[i - 1], points[i]});
    }
    EXPECT_FALSE(strokes.empty()) << header << " not found in the font source";
    return strokes;
}

// Three characters at (0, 0), height 2 and no second point: cells 2 units wide, shown at 100
// pixels a unit, y upwards.
TEST(RealFont, TextShowsTheStrokesOfTheFontSource) {
    const std::filesystem::path built = LUMIVEX_BINARY_DIR "/police.dat";
    ASSERT_TRUE(std::filesystem::exists(built)) << "build the police_dat target first";
    const std::string text = "L1T";
    const double height = 2;

    TRunHarness run;
    std::filesystem::copy_file(built, run.Folder() / "police.dat");
    run.UseDxf(
        Drawing(Section("HEADER", Extents(0, 0, 6.4, 4)) +
                Section("ENTITIES", Text({{10, "0"}, {20, "0"}, {40, Num(height)}, {1, text}}))));
    run.Run(true);

    auto at = [&](std::size_t cell, TGridPoint p) {
        double x = height * double(cell) + p.Column / 10.0 * height;
        double y = (10 - p.Row) / 10.0 * height;
        return std::to_string(std::lround(100 * x)) + "," +
               std::to_string(std::lround(400 - 100 * y));
    };
    Lines expected;
    for (std::size_t cell = 0; cell < text.size(); ++cell)
        for (const auto& [a, b] : SourceStrokes(text[cell]))
            expected.push_back(at(cell, a) + " " + at(cell, b));
    EXPECT_EQ(Segments(run.Trace()), expected);
}

} // namespace
