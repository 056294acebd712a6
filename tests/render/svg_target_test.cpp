// The SVG target called directly, where a drawing run cannot easily reach: a polyline too long for
// one element, and pictures that are never finished.
#include "render/svg_target.h"
#include "tests/support/scratch_folder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// Readers cap the length of an attribute: a polyline of many vertices is split over several
// path elements, each joint painted by both sides, no vertex lost.
TEST(SvgTarget, SplitsALongPolylineAtAJointThatBothPartsCover) {
    test_support::TScratchFolder folder("lumivex-svg-test");
    const std::string path = (folder.Path() / "long.svg").string();
    TSvgTarget svg;
    ASSERT_TRUE(svg.Open(path.c_str()));
    svg.Begin(640, 400);
    svg.SelectPen(RGB(255, 0, 0));
    constexpr int Vertices = 20000;
    svg.MoveTo(0, 0);
    for (int i = 1; i < Vertices; ++i)
        svg.LineTo(i % 640, i % 2 == 0 ? 0 : 399);
    ASSERT_TRUE(svg.Commit());

    // The path elements, each as its points.
    const std::string text = ReadAll(path);
    const std::string opening = "<path stroke=\"#ff0000\" d=\"";
    std::vector<std::vector<std::pair<double, double>>> parts;
    for (std::size_t at = text.find(opening); at != std::string::npos;
         at = text.find(opening, at)) {
        at += opening.size();
        const std::size_t end = text.find('"', at);
        ASSERT_NE(end, std::string::npos);
        const std::string d = text.substr(at, end - at);
        EXPECT_LT(d.size(), 40000u);
        EXPECT_EQ(std::count(d.begin(), d.end(), 'M'), 1) << "one subpath: " << d.substr(0, 80);
        std::istringstream in(d);
        std::vector<std::pair<double, double>> points;
        char command;
        double x, y;
        while (in >> command >> x >> y)
            points.emplace_back(x, y);
        parts.push_back(points);
    }
    ASSERT_GT(parts.size(), 1u);
    std::size_t total = 0;
    for (const auto& points : parts)
        total += points.size();
    // Each split repeats its joint: once as the end of a part, once as the start of the next.
    EXPECT_EQ(total, std::size_t(Vertices) + parts.size() - 1);
    // Both lie within half a pixel of the joint's centre: both cover its pixel.
    auto within = [](std::pair<double, double> p, double cx, double cy) {
        return std::abs(p.first - cx) <= 0.5 && std::abs(p.second - cy) <= 0.5;
    };
    for (std::size_t k = 0; k + 1 < parts.size(); ++k) {
        const auto end = parts[k].back(), start = parts[k + 1].front();
        bool joint = false;
        for (int i = 1; i < Vertices - 1 && !joint; ++i) {
            const double cx = i % 640 + 0.5, cy = (i % 2 == 0 ? 0 : 399) + 0.5;
            joint = within(end, cx, cy) && within(start, cx, cy);
        }
        EXPECT_TRUE(joint) << "split " << k;
    }
}

TEST(SvgTarget, WritesNothingUnlessCommittedWhole) {
    test_support::TScratchFolder folder("lumivex-svg-test");
    const std::string path = (folder.Path() / "picture.svg").string();
    std::ofstream(path) << "an earlier picture";
    {
        TSvgTarget abandoned;
        ASSERT_TRUE(abandoned.Open(path.c_str()));
        abandoned.Begin(10, 10);
        abandoned.MoveTo(0, 0);
        abandoned.LineTo(5, 5);
        // Dropped with the target.
    }
    TSvgTarget neverBegun;
    ASSERT_TRUE(neverBegun.Open(path.c_str()));
    EXPECT_FALSE(neverBegun.Commit());
    EXPECT_EQ(ReadAll(path), "an earlier picture");
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"picture.svg"});

    TSvgTarget nowhere;
    EXPECT_FALSE(nowhere.Open((folder.Path() / "no/such/folder.svg").string().c_str()));
    EXPECT_FALSE(nowhere.Commit());
}

// In memory, the same picture as in a file, kept only within its limit.
TEST(SvgTarget, InMemoryTheFilesPictureWithinItsLimit) {
    test_support::TScratchFolder folder("lumivex-svg-test");
    const std::string path = (folder.Path() / "picture.svg").string();
    auto draw = [](TSvgTarget& svg) {
        svg.Begin(64, 40);
        svg.SelectPen(RGB(0, 255, 0));
        svg.MoveTo(1, 1);
        for (int i = 0; i < 8000; ++i)
            svg.LineTo(i % 64, i % 40);
        const POINT square[] = {{2, 2}, {9, 2}, {9, 9}, {2, 9}};
        svg.Polygon(square, 4, RGB(0, 0, 255));
    };
    TSvgTarget file;
    ASSERT_TRUE(file.Open(path.c_str()));
    draw(file);
    ASSERT_TRUE(file.Commit());
    const std::string written = ReadAll(path);
    ASSERT_GT(written.size(), std::size_t(1) << 16) << "more than one buffer's worth";

    for (std::size_t limit : {written.size(), written.size() - 1}) {
        SCOPED_TRACE(limit);
        TSvgTarget memory;
        memory.OpenInMemory(limit);
        draw(memory);
        const bool kept = limit == written.size();
        EXPECT_EQ(memory.Commit(), kept);
        EXPECT_EQ(memory.TakeText(), kept ? written : "");
    }
    TSvgTarget unbegun;
    unbegun.OpenInMemory(1000);
    EXPECT_FALSE(unbegun.Started());
    EXPECT_FALSE(unbegun.Commit());
}

// A shape partly off the picture has negative coordinates (the window's calls are not clipped):
// written with their sign, each of them exactly 20 less than those of the same shapes drawn 20
// pixels further right and down.
TEST(SvgTarget, WritesCoordinatesLeftOfAndAboveThePictureWithTheirSign) {
    test_support::TScratchFolder folder("lumivex-svg-test");
    auto numbers = [&](std::int16_t shift) {
        const std::string path = (folder.Path() / ("at" + std::to_string(shift) + ".svg")).string();
        TSvgTarget svg;
        EXPECT_TRUE(svg.Open(path.c_str()));
        svg.Begin(40, 40);
        svg.SelectPen(RGB(255, 0, 0));
        svg.MoveTo(-3 + shift, -1 + shift); // along a row
        svg.LineTo(5 + shift, -1 + shift);
        svg.MoveTo(-2 + shift, 4 + shift); // sloped, from off the picture
        svg.LineTo(3 + shift, -7 + shift);
        auto at = [shift](int x, int y) {
            return POINT{std::int16_t(x + shift), std::int16_t(y + shift)};
        };
        const POINT corners[] = {at(-4, -2), at(6, -2), at(1, 5)};
        svg.Polygon(corners, 3, RGB(0, 255, 0));
        EXPECT_TRUE(svg.Commit());
        // The numbers of the path's d and the polygon's points, in order.
        const std::string text = ReadAll(path);
        std::vector<double> found;
        for (const std::string attribute : {" d=\"", " points=\""}) {
            const std::size_t from = text.find(attribute) + attribute.size();
            std::string values = text.substr(from, text.find('"', from) - from);
            std::replace_if(
                values.begin(), values.end(), [](char c) { return c == ',' || std::isalpha(c); },
                ' ');
            std::istringstream in(values);
            for (double v; in >> v;)
                found.push_back(v);
        }
        return std::pair{found, text};
    };
    const auto [off, offText] = numbers(std::int16_t(0));
    const auto [on, onText] = numbers(std::int16_t(20));
    ASSERT_EQ(off.size(), 14u) << offText;
    ASSERT_EQ(on.size(), off.size()) << onText;
    for (std::size_t i = 0; i < off.size(); ++i)
        EXPECT_NEAR(off[i], on[i] - 20, 1e-9) << "number " << i << " of " << offText;
    EXPECT_NE(offText.find("-0.5"), std::string::npos) << offText; // the centre of row -1
}

} // namespace
