// Lines on a surface: the pixel rule, and clipping that paints exactly the pixels of the
// unclipped line.
#include "platform/gdi/raster.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <utility>
#include <vector>

namespace {

using platform::Pixel;
using platform::Surface;
namespace raster = platform::raster;

// Checks the line drawer against ReferenceLine, which computes each pixel directly from the line's
// equation instead of stepping from the one before. ExpectSameAsReference draws a line with
// raster::Line on one surface, paints the reference's pixels that fall inside on another, and
// compares the two in full. A small table of exact pixels pins down the rule itself, including
// ties. The other tests then vary the clipping: 16-bit extremes, all short lines around tiny
// surfaces, and coordinates over the whole int range.
constexpr Pixel Ink = 0xFFFFFF;

// The fields are wide so that differences cannot overflow: INT_MAX - INT_MIN is 4294967295. The
// values themselves must fit an int, as they are cast to int for raster::Line.
struct LineCase {
    long long x0, y0, x1, y1;
};

// The reference: in each column (each row, for a steep line) the pixel nearest to the true line,
// a tie going to the smaller coordinate; the end pixel left out. Calls paint(x, y) for the steps
// `first` to `last` of the line (all of them by default).
template <typename Paint>
void ReferenceLine(const LineCase& l, Paint paint, long long first = 0,
                   long long last = LLONG_MAX) {
    // The work is done on absolute lengths, with the signs put back at the end. An exact diagonal
    // counts as x-major.
    long long dx = l.x1 - l.x0, dy = l.y1 - l.y0;
    bool xMajor = std::abs(dx) >= std::abs(dy);
    long long major = std::abs(xMajor ? dx : dy), minor = std::abs(xMajor ? dy : dx);
    int majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1, minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    // Stopping at major - 1 leaves the end pixel out. A line of no length gets last = -1, so the
    // loop never runs and never divides by a zero major.
    last = std::min(last, major - 1);
    for (long long i = std::max(first, 0ll); i <= last; ++i) {
        // Both factors can approach 2^32, so the product may not fit in 64 signed bits.
        __int128 t = __int128(i) * minor; // the true minor offset is t / major
        long long q = (long long)(t / major), twiceRest = (long long)(t % major) * 2;
        // From (0,0) to (4,2), step 1 has t = 2, q = 0 and twiceRest = 4, a tie with major 4.
        // Going up, r stays 0 and gives (1,0). From (4,2) back to (0,0) the same tie takes r = 1,
        // which is subtracted and gives (3,1), again the smaller y.
        long long r = twiceRest < major ? q : twiceRest > major ? q + 1 : minorStep > 0 ? q : q + 1;
        long long a = i * majorStep, b = r * minorStep;
        if (xMajor)
            paint(l.x0 + a, l.y0 + b);
        else
            paint(l.x0 + b, l.y0 + a);
    }
}

// Draws the line on a width x height surface and compares with the reference's pixels there.
void ExpectSameAsReference(const LineCase& l, int width, int height, bool allSteps = true) {
    SCOPED_TRACE(testing::Message() << "(" << l.x0 << "," << l.y0 << ") -> (" << l.x1 << "," << l.y1
                                    << ") on " << width << "x" << height);
    Surface drawn(width, height), expected(width, height);
    raster::Line(drawn, Ink, int(l.x0), int(l.y0), int(l.x1), int(l.y1));
    // The reference knows nothing of the surface; its clipping is just this test on each pixel.
    auto paint = [&](long long x, long long y) {
        if (x >= 0 && y >= 0 && x < width && y < height) expected.Row(int(y))[x] = Ink;
    };
    if (allSteps) {
        ReferenceLine(l, paint);
    } else { // only the steps whose major coordinate lies on the surface, for very long lines
        // This must choose the major axis as ReferenceLine does, equal lengths included, or the
        // range of steps would belong to the wrong axis.
        bool xMajor = std::abs(l.x1 - l.x0) >= std::abs(l.y1 - l.y0);
        long long start = xMajor ? l.x0 : l.y0, size = xMajor ? width : height;
        long long distance = std::abs(xMajor ? l.x1 - l.x0 : l.y1 - l.y0);
        bool forward = (xMajor ? l.x1 - l.x0 : l.y1 - l.y0) >= 0;
        // Solves 0 <= start + i < size for the step i, or start - i for a line running backwards.
        // From x INT_MAX down to INT_MIN on a width of 40, the steps are 2147483608 to 2147483647:
        // 40 instead of over four billion. A line that never reaches the surface along this axis
        // gets an empty range.
        long long lo = forward ? -start : start - (size - 1);
        long long hi = forward ? size - 1 - start : start;
        ReferenceLine(l, paint, std::max(lo, 0ll), std::min(hi, distance - 1));
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(drawn.At(x, y), expected.At(x, y)) << "pixel " << x << "," << y;
}

TEST(RasterLine, NearestPixelTiesToTheSmallerCoordinateInBothDirections) {
    using Pixels = std::vector<std::pair<int, int>>;
    struct Case {
        LineCase line;
        Pixels pixels;
    };
    // The first two cases are one line in both directions: the pixels between the ends are the
    // same, and only the end left out differs. The fourth and fifth do this for a steep line,
    // where ties go to the smaller x. The last starts where it ends and paints nothing.
    const Case cases[] = {
        {{0, 0, 4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {{4, 2, 0, 0}, {{4, 2}, {3, 1}, {2, 1}, {1, 0}}},
        {{0, 2, 4, 0}, {{0, 2}, {1, 1}, {2, 1}, {3, 0}}},
        {{1, 0, 3, 4}, {{1, 0}, {1, 1}, {2, 2}, {2, 3}}},
        {{3, 4, 1, 0}, {{3, 4}, {2, 3}, {2, 2}, {1, 1}}},
        {{0, 0, 3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
        {{2, 2, 2, 2}, {}},
    };
    for (const Case& c : cases) {
        Surface s(6, 6);
        raster::Line(s, Ink, int(c.line.x0), int(c.line.y0), int(c.line.x1), int(c.line.y1));
        Pixels painted;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                if (s.At(x, y)) painted.push_back({x, y});
        Pixels expected = c.pixels;
        // The surface is scanned row by row, while the table lists pixels in drawing order, so
        // these are sorted by y and then x before comparing.
        std::sort(expected.begin(), expected.end(), [](auto a, auto b) {
            return std::pair(a.second, a.first) < std::pair(b.second, b.first);
        });
        EXPECT_EQ(painted, expected)
            << c.line.x0 << "," << c.line.y0 << " -> " << c.line.x1 << "," << c.line.y1;
    }
}

TEST(RasterLine, ClippedLinesPaintThePixelsOfTheUnclippedLine) {
    constexpr long long Min = -32768, Max = 32767;
    constexpr int W = 32, H = 24;
    // Several lines run along the first or last row or column, or just outside it. (-1,1) to
    // (1,-1) touches only the corner pixel. For (Min,10) to (Max,13), column -1 is step 32767 and
    // rounds to row 11, while column 0 is step 32768 and rounds to row 12: the line changes rows
    // right at the clipping edge, so an error of one step there shows.
    std::vector<LineCase> lines = {
        {Min, 0, Max, 0},
        {Min, H - 1, Max, H - 1},
        {Min, -1, Max, -1},
        {Min, H, Max, H},
        {0, Min, 0, Max},
        {W - 1, Max, W - 1, Min},
        {W, Min, W, Max},
        {-10, -10, 40, 40},
        {-5, 28, 28, -5},
        {-1, 1, 1, -1},
        {5, 5, Max, Min},
        {Max, 100, 3, 3},
        {0, 0, W, 0},
        {W - 1, H - 1, 0, 0},
        {Min, 10, Max, 13},
        {10, Min, 13, Max},
        {Min, Min, Max, Max},
        {Max, Min, Min, Max},
        {Min, Max, Max, Min + 1},
        {-3, 30, 40, -7},
        {W - 1, -1, W + 5, H + 3},
    };
    std::mt19937 random(20240611);
    auto near = std::uniform_int_distribution<long long>(-40, 70);
    auto far = std::uniform_int_distribution<long long>(Min, Max);
    auto pick = [&](int kind) { return kind == 0 ? near(random) : far(random); };
    for (int i = 0; i < 400; ++i) {
        int start = i % 3 == 0 ? 1 : 0, end = i % 3 == 2 ? 0 : 1; // near-far, far-far, far-near
        lines.push_back({pick(start), pick(start), pick(end), pick(end)});
        lines.push_back({near(random), near(random), near(random), near(random)});
    }
    // On surfaces one pixel wide or high, a line's first and last visible positions can fall in
    // the same column or row.
    const std::pair<int, int> sizes[] = {{W, H}, {1, 1}, {1, 17}, {17, 1}};
    for (auto [width, height] : sizes)
        for (const LineCase& l : lines)
            ExpectSameAsReference(l, width, height);
}

TEST(RasterLine, EveryShortLineAroundSmallSurfacesIsClippedExactly) {
    // Twelve values for each of four coordinates give 20736 lines per surface, including those of
    // no length and those that miss it.
    constexpr int Lo = -4, Hi = 7;
    const std::pair<int, int> sizes[] = {{4, 3}, {1, 4}, {4, 1}};
    for (auto [width, height] : sizes)
        for (int x0 = Lo; x0 <= Hi; ++x0)
            for (int y0 = Lo; y0 <= Hi; ++y0)
                for (int x1 = Lo; x1 <= Hi; ++x1)
                    for (int y1 = Lo; y1 <= Hi; ++y1)
                        ExpectSameAsReference({x0, y0, x1, y1}, width, height);
}

TEST(RasterLine, CoordinatesBeyondSixteenBitsAreClippedExactlyToo) {
    const LineCase lines[] = {
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
        {INT_MAX, 5, INT_MIN, 20},
        {-1'000'000'000, 7, 1'500'000'000, 3},
        {9, INT_MIN, 11, INT_MAX},
        {INT_MIN, INT_MAX, INT_MAX, INT_MIN + 5},
        {-600'000'000, -300'000'000, 700'000'000, 400'000'000},
    };
    for (const LineCase& l : lines)
        ExpectSameAsReference(l, 40, 30, false);
}

TEST(RasterLine, LinesOffTheSurfaceOrOnAnEmptyOnePaintNothing) {
    // The third line's bounding box covers the surface, yet at columns 0 to 29 the line is at row
    // 50, below the 20 rows. The last lies on the surface but has no length.
    const LineCase lines[] = {{-32768, -32768, -32768, 32767},
                              {-20, -1, 40, -1},
                              {-32768, 200, 32767, -100},
                              {5, 5, 5, 5}};
    for (const LineCase& l : lines) {
        Surface s(30, 20);
        raster::Line(s, Ink, int(l.x0), int(l.y0), int(l.x1), int(l.y1));
        EXPECT_EQ(std::count(s.pixels.begin(), s.pixels.end(), Ink), 0);
    }
    // With no pixels to compare, this only requires the call to return.
    Surface empty;
    raster::Line(empty, Ink, -5, -5, 5, 5);
}

} // namespace
