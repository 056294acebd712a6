// Even-odd fill as spans: a square with a square hole, holes of either winding, open and closed
// rings, a ring crossing itself, rows cut by the caller, and inputs too large or not finite.
#include "geometry/polygon_fill.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct TSpan {
    int Row;
    double Left, Right;
    bool operator==(const TSpan&) const = default;
};

TRingScan& Scan() {
    static const auto scan = std::make_unique<TRingScan>(); // 2.9 MB, one for all
    return *scan;
}

std::vector<TSpan> Spans(const std::vector<TVec2>& points, const std::vector<std::uint32_t>& sizes,
                         int firstRow, int lastRow, TFillOutcome expected = TFillOutcome::Done) {
    std::vector<TSpan> spans;
    EXPECT_EQ(FillSpans({points, sizes}, firstRow, lastRow, Scan(),
                        [&](int row, double l, double r) {
                            spans.push_back({row, l, r});
                        }),
              expected);
    return spans;
}

// The square (0, 0) to (10, 10) with the hole (3, 3) to (7, 7): rows 0 to 2 and 7 to 9 whole,
// rows 3 to 6 either side of the hole.
std::vector<TSpan> SquareWithHole(int firstRow, int lastRow) {
    std::vector<TSpan> spans;
    for (int row = std::max(firstRow, 0); row <= std::min(lastRow, 9); ++row) {
        if (row >= 3 && row <= 6) {
            spans.push_back({row, 0, 3});
            spans.push_back({row, 7, 10});
        } else {
            spans.push_back({row, 0, 10});
        }
    }
    return spans;
}

TEST(PolygonFill, SquareWithAHole) {
    const std::vector<TVec2> outer{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::vector<TVec2> holeCcw{{3, 3}, {7, 3}, {7, 7}, {3, 7}};
    const std::vector<TVec2> holeCw{{3, 3}, {3, 7}, {7, 7}, {7, 3}};
    auto join = [](std::vector<TVec2> a, const std::vector<TVec2>& b, bool closeFirst) {
        if (closeFirst) a.push_back(a.front()); // the first point repeated, as files often do
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* What;
        std::vector<TVec2> Points;
        std::vector<std::uint32_t> Sizes;
        int FirstRow, LastRow;
    } cases[] = {
        {"hole wound the same way", join(outer, holeCcw, false), {4, 4}, -100, 100},
        {"hole wound the other way", join(outer, holeCw, false), {4, 4}, -100, 100},
        {"closed outer ring", join(outer, holeCcw, true), {5, 4}, -100, 100},
        {"hole first", join(holeCw, outer, false), {4, 4}, -100, 100},
        {"rows cut by the caller", join(outer, holeCcw, false), {4, 4}, 2, 3},
        {"sizes past the points", join(outer, holeCcw, false), {4, 400}, -100, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Spans(c.Points, c.Sizes, c.FirstRow, c.LastRow),
                  SquareWithHole(c.FirstRow, c.LastRow))
            << c.What;
}

TEST(PolygonFill, ShapesByHand) {
    // A triangle: row 3 is sampled at y = 3.5, where the hypotenuse x + y = 8 is at 4.5.
    EXPECT_EQ(Spans({{0, 0}, {8, 0}, {0, 8}}, {3}, 3, 3), (std::vector<TSpan>{{3, 0, 4.5}}));
    // A bow tie crossing itself: at y = 2.5 the inside is [0, 2.5] and [7.5, 10].
    EXPECT_EQ(Spans({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, {4}, 2, 2),
              (std::vector<TSpan>{{2, 0, 2.5}, {2, 7.5, 10}}));
    // Two squares overlapping: the overlap is outside.
    EXPECT_EQ(Spans({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 0}, {6, 0}, {6, 4}, {2, 4}}, {4, 4}, 1, 1),
              (std::vector<TSpan>{{1, 0, 2}, {1, 4, 6}}));
    // A row through a vertex counts the edges on either side once each.
    EXPECT_EQ(Spans({{0, 0}, {4, 2.5}, {0, 5}}, {3}, 2, 2), (std::vector<TSpan>{{2, 0, 4}}));
}

TEST(PolygonFill, NothingToFill) {
    struct Case {
        const char* What;
        std::vector<TVec2> Points;
        std::vector<std::uint32_t> Sizes;
        TFillOutcome Outcome;
    } cases[] = {
        {"no rings", {}, {}, TFillOutcome::Empty},
        {"a flat ring", {{0, 1}, {5, 1}, {9, 1}}, {3}, TFillOutcome::Empty},
        {"one point", {{3, 3}}, {1}, TFillOutcome::Empty},
        {"a NaN", {{0, 0}, {4, NaN}, {0, 4}}, {3}, TFillOutcome::NotFinite},
        {"an edge too steep to measure",
         {{0, 0}, {1e308, 1e-300}, {-1e308, 0}},
         {3},
         TFillOutcome::NotFinite},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Spans(c.Points, c.Sizes, -10, 10, c.Outcome).empty()) << c.What;
}

// 100,000 small squares are too many edges and are turned down at once; 16,000 are filled. Rows
// far outside the rings cost nothing; edges crossing every row stop at the bound on crossings.
TEST(PolygonFill, ManyRingsStayBounded) {
    std::vector<TVec2> points;
    for (int i = 0; i < 100000; ++i) {
        const double x = (i % 400) * 2, y = (i / 400) * 2;
        points.insert(points.end(), {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}});
    }
    EXPECT_TRUE(
        Spans(points, std::vector<std::uint32_t>(100000, 4), 0, 1000, TFillOutcome::TooManyEdges)
            .empty());
    const std::vector<TSpan> spans =
        Spans(points, std::vector<std::uint32_t>(16000, 4), std::numeric_limits<int>::min(),
              std::numeric_limits<int>::max());
    EXPECT_EQ(spans.size(), 16000u); // each square one span of its one row
    // A zigzag of 60,000 edges each crossing all 1000 rows: stopped at the crossings' bound.
    std::vector<TVec2> zigzag;
    for (int i = 0; i < 60000; ++i)
        zigzag.push_back({i * 0.01, i % 2 ? 1000.0 : 0.0});
    const std::size_t rows = MaxScanCrossings / 60000;
    EXPECT_EQ(Spans(zigzag, {60000}, 0, 999, TFillOutcome::Truncated).size(), rows * 30000);
}

} // namespace
