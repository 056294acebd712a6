// Polygon fills and block copies on surfaces.
#include "platform/gdi/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace {

using platform::Pixel;
using platform::Surface;
namespace raster = platform::raster;

// Checks polygon fills, outlines, block copies and scaled copies by the pixels they leave on small
// surfaces. Fills are compared pixel by pixel with InsideByReference, a slow crossing count that
// calls nothing in raster, over hand-picked and random polygons. Copies and stretches work on
// letter pictures: FromPicture turns text into a surface, the operation runs, and PictureOf turns
// the result back into text to compare. The tests share only constants and helpers, so their order
// does not matter.
constexpr Pixel Ink = 0xFFFFFF;

using Points = std::vector<POINT>;

// The reference: a pixel is filled when a ray from its centre to the left crosses the outline an
// odd number of times; a crossing exactly at the centre counts. Exact in integers.
bool InsideByReference(const Points& p, int x, int y) {
    // The centre of row y is y + 1/2, doubled here to the odd number 2y + 1, while doubled vertex
    // rows are even. The two are never equal, so the ray never meets a vertex and horizontal edges
    // can be skipped.
    bool inside = false;
    for (std::size_t i = 0; i < p.size(); ++i) {
        POINT a = p[i], b = p[(i + 1) % p.size()];
        if (a.y == b.y) continue;
        if (a.y > b.y) std::swap(a, b);
        long long twiceY = 2ll * y + 1;
        if (twiceY < 2ll * a.y || twiceY >= 2ll * b.y) continue;
        // crossing X <= x + 1/2, both sides times 2 (b.y - a.y) > 0
        long long d = b.y - a.y;
        // For the edge (20,3) to (3,20) in row 3, d is 17 and this gives 680 - 17 = 663, a
        // crossing at 19.5. Pixel 19 tests 663 <= 39 * 17 = 663 and counts it; with a left edge at
        // 3 that makes two crossings, so it stays empty. Pixel 18 tests 663 <= 629, counts the
        // left edge alone and is filled. A centre on a left edge is thus inside, one on a right
        // edge outside.
        long long twiceXTimesD = 2ll * a.x * d + (twiceY - 2ll * a.y) * (b.x - a.x);
        if (twiceXTimesD <= (2ll * x + 1) * d) inside = !inside;
    }
    return inside;
}

// Both sides of the comparison are booleans, so a missing pixel fails as surely as a stray one.
// ASSERT_EQ leaves only this helper at the first wrong pixel; a caller looping over polygons goes
// on with the next.
void ExpectFillAsReference(const Points& p, int width, int height) {
    Surface s(width, height);
    raster::FillPolygon(s, Ink, p.data(), int(p.size()));
    std::string where;
    for (const POINT& q : p)
        where += "(" + std::to_string(q.x) + "," + std::to_string(q.y) + ")";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(s.At(x, y) == Ink, InsideByReference(p, x, y))
                << "pixel " << x << "," << y << " of " << where;
}

TEST(RasterFillPolygon, FillsThePixelsWhoseCentresAreInsideByTheAlternateRule) {
    constexpr int W = 40, H = 30;
    constexpr std::int16_t Min = -32768, Max = 32767;
    std::vector<Points> polygons = {
        {{Min, Min}, {Max, Min}, {Max, Max}, {Min, Max}}, // around the whole surface
        {{-50, -50}, {100, -50}, {100, 100}},             // an edge across, corners far off
        {{-100, 5}, {-90, 25}, {-100, 28}, {20, 15}},     // some edges wholly left of it
        {{10, 5}, {200, 5}, {200, 25}, {10, 25}},         // right edge beyond it
        {{0, 0}, {W, 0}, {W, H}, {0, H}},                 // exactly the surface
        {{3, 3}, {20, 3}, {20, 3}, {3, 20}},              // a repeated point
        {{5, 5}, {30, 5}, {30, 20}, {20, 20}, {20, 10}, {10, 10}, {10, 20}, {5, 20}},
        {{2, 2}, {37, 27}, {37, 2}, {2, 27}}, // a bow-tie
        {{Min, 10}, {Max, 12}, {Max, 20}, {Min, 14}},
    };
    // The fixed seed repeats the same polygons on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    auto near = std::uniform_int_distribution<int>(-15, 55);
    auto grid = std::uniform_int_distribution<int>(-1, 9); // many shared rows and columns
    auto far = std::uniform_int_distribution<int>(Min, Max);
    for (int i = 0; i < 300; ++i) {
        // Three to ten points, joined in the order drawn, so outlines may cross themselves.
        Points p(3 + i % 8);
        for (POINT& q : p) {
            // One kind serves both coordinates of a point: about one point in five lies anywhere
            // in the 16-bit range, one in five on multiples of 5 from -5 to 45, and the rest close
            // around the surface.
            int kind = int(random() % 5);
            auto pick = [&] {
                return kind == 0 ? far(random) : kind == 1 ? 5 * grid(random) : near(random);
            };
            // The braces fix the order of evaluation: x is drawn before y.
            q = {std::int16_t(pick()), std::int16_t(pick())};
        }
        polygons.push_back(p);
    }
    for (const Points& p : polygons)
        ExpectFillAsReference(p, W, H);
}

// Several rings filled as one: a pixel is inside when it lies inside an odd number of them (a
// ring inside another is a hole, overlaps cancel), rings left of the surface counted too.
TEST(RasterFillPolyPolygon, FillsByTheAlternateRuleOverAllRings) {
    constexpr int W = 40, H = 30;
    // In the first set pixel (5,5) lies in the outer ring alone and is filled, while (12,12) lies
    // in both rings and stays empty. The second set ends with a ring of two points, which encloses
    // nothing.
    const std::vector<std::vector<Points>> sets = {
        {{{2, 2}, {30, 2}, {30, 25}, {2, 25}}, {{8, 8}, {20, 8}, {20, 18}, {8, 18}}},
        {{{0, 0}, {25, 3}, {10, 28}}, {{5, 5}, {38, 10}, {20, 29}}, {{1, 20}, {4, 20}}},
        {{{-90, -5}, {-80, 40}, {-95, 40}}, {{-50, 10}, {30, 12}, {-40, 20}}},
    };
    for (const std::vector<Points>& rings : sets) {
        Points all;
        std::vector<int> counts;
        // The rings go into one array end to end, and counts alone says where each stops, so the
        // counts must add up to the number of points.
        for (const Points& r : rings) {
            all.insert(all.end(), r.begin(), r.end());
            counts.push_back(int(r.size()));
        }
        Surface s(W, H);
        raster::FillPolyPolygon(s, Ink, all.data(), counts.data(), int(counts.size()));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Each ring is tested by itself, since joining them into one outline would add
                // edges from ring to ring. The exclusive or then keeps whether the number of
                // enclosing rings is odd.
                bool inside = false;
                for (const Points& r : rings)
                    if (r.size() >= 3) inside ^= InsideByReference(r, x, y);
                ASSERT_EQ(s.At(x, y) == Ink, inside) << "pixel " << x << "," << y;
            }
    }
}

// These outlines enclose no area: too few points, one point repeated, points on one line, and a
// segment traced back and forth. In the last, each row between the ends is crossed four times at
// the same place, which is even.
TEST(RasterFillPolygon, DegeneratePolygonsFillNothing) {
    const std::vector<Points> cases = {
        {},
        {{4, 4}},
        {{1, 1}, {8, 6}},
        {{5, 5}, {5, 5}, {5, 5}, {5, 5}},
        {{1, 4}, {6, 4}, {9, 4}},
        {{3, 1}, {3, 8}, {3, 5}},
        {{1, 1}, {7, 6}, {1, 1}, {7, 6}},
    };
    for (const Points& p : cases) {
        Surface s(10, 10);
        raster::FillPolygon(s, Ink, p.data(), int(p.size()));
        EXPECT_EQ(std::count(s.pixels.begin(), s.pixels.end(), Ink), 0) << p.size() << " points";
    }
    // A null array with a count of 3 only has to return; no pixel is looked at afterwards.
    Surface s(10, 10);
    raster::FillPolygon(s, Ink, nullptr, 3);
}

TEST(RasterFillPolygon, ALargePolygonFarAroundTheSurfaceFillsItAndDrawsNoOutlineOnIt) {
    constexpr int Count = 65535;
    constexpr double Radius = 30000, Pi = 3.14159265358979323846;
    Points circle(Count);
    // The circle is centred on the surface's corner (0,0). The opposite corner is 80 units away
    // against a radius of 30000, so the whole surface lies deep inside and no edge comes near it.
    // The radius also keeps the rounded points within 16 bits.
    for (int i = 0; i < Count; ++i) {
        double a = 2 * Pi * i / Count;
        circle[i] = {std::int16_t(std::lround(Radius * std::cos(a))),
                     std::int16_t(std::lround(Radius * std::sin(a)))};
    }
    // The outline goes first, while the surface is still all zero, so a single stray pixel of it
    // would show in the count.
    Surface s(64, 48);
    raster::PolygonOutline(s, 0x123456, circle.data(), Count);
    EXPECT_EQ(std::count(s.pixels.begin(), s.pixels.end(), 0u), 64 * 48);
    raster::FillPolygon(s, Ink, circle.data(), Count);
    EXPECT_EQ(std::count(s.pixels.begin(), s.pixels.end(), Ink), 64 * 48);
}

TEST(RasterPolygonOutline, DrawsEveryEdgeAndPaintsEveryVertex) {
    const POINT triangle[] = {{1, 1}, {5, 1}, {1, 4}};
    Surface s(7, 6);
    raster::PolygonOutline(s, Ink, triangle, 3);
    for (const POINT& p : triangle)
        EXPECT_EQ(s.At(p.x, p.y), Ink) << p.x << "," << p.y;
    EXPECT_EQ(s.At(3, 1), Ink);
    EXPECT_EQ(s.At(1, 3), Ink); // on the closing edge
    // Inside the triangle but on none of its edges, so an outline must leave it alone.
    EXPECT_EQ(s.At(2, 2), 0u);
}

// Surfaces drawn as text: '.' is 0, any other letter is its own pixel value.
Surface FromPicture(std::initializer_list<const char*> rows) {
    // The first row sets the width, so the list must not be empty and no row may be longer than
    // the first.
    Surface s(int(std::strlen(*rows.begin())), int(rows.size()));
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; row[x]; ++x)
            s.Row(y)[x] = row[x] == '.' ? 0 : Pixel(row[x]);
        ++y;
    }
    return s;
}

// Pixels are narrowed to char, so only values that came from a picture read back properly. Each
// row ends in a newline, the last one too.
std::string PictureOf(const Surface& s) {
    std::string text;
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x)
            text += s.At(x, y) ? char(s.At(x, y)) : '.';
        text += '\n';
    }
    return text;
}

TEST(RasterCopy, ClipsToBothSurfaces) {
    Surface source = FromPicture({"abc", "def"});
    Surface d(4, 3);
    // The block covers columns -1 to 1. Column -1 is lost together with source column 0, so b, not
    // a, lands in column 0.
    raster::Copy(d, -1, 1, 3, 2, source, 0, 0); // off the destination's left
    EXPECT_EQ(PictureOf(d), "....\n"
                            "bc..\n"
                            "ef..\n");
    Surface e(4, 3);
    // Destination and source differ by (1,1), so the source's columns 1 and 2 and rows 0 and 1
    // land on columns 2 and 3 and rows 1 and 2. Row 0 would come from source row -1 and is left as
    // it was.
    raster::Copy(e, 2, 0, 5, 5, source, 1, -1); // off the source's top and right
    EXPECT_EQ(PictureOf(e), "....\n"
                            "..bc\n"
                            "..ef\n");
    Surface f(4, 3);
    // A negative width copies nothing here, whereas Stretch mirrors.
    raster::Copy(f, 0, 0, -2, 2, source, 0, 0);
    // 2147483000 + 2000 is beyond the largest 32-bit int, so the right end cannot be formed in an
    // int before clipping.
    raster::Copy(f, 2147483000, 0, 2000, 2, source, 0, 0);
    EXPECT_EQ(PictureOf(f), "....\n....\n....\n");
}

TEST(RasterCopy, OverlappingBlocksOfOneSurfaceMoveAsIfCopiedFirst) {
    const std::initializer_list<const char*> start = {"abcd", "efgh", "ijkl", "mnop"};
    struct Case {
        int x, y, sourceX, sourceY;
        const char* expected;
    };
    // The direction of the move decides which pixels are in danger. One column to the right, a
    // plain left-to-right copy would smear the first row to "aaaa" instead of "aabc"; one row
    // down, a top-to-bottom copy would repeat "abcd" in all rows. Pixels the clipped block does
    // not reach keep their old value.
    const Case cases[] = {
        {1, 1, 0, 0, "abcd\neabc\niefg\nmijk\n"},
        {0, 0, 1, 1, "fghd\njklh\nnopl\nmnop\n"},
        {1, 0, 0, 0, "aabc\neefg\niijk\nmmno\n"},
        {0, 1, 0, 0, "abcd\nabcd\nefgh\nijkl\n"},
    };
    for (const Case& c : cases) {
        Surface s = FromPicture(start);
        raster::Copy(s, c.x, c.y, 4, 4, s, c.sourceX, c.sourceY);
        EXPECT_EQ(PictureOf(s), c.expected)
            << c.x << "," << c.y << " from " << c.sourceX << "," << c.sourceY;
    }
}

TEST(RasterStretch, ScalesToTheNearestPixelAndMirrorsOnNegativeSizes) {
    Surface source = FromPicture({"abcd", "efgh"});
    struct Case {
        int x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight;
        const char* expected; // on a 6 x 4 destination
    };
    // The expected letters are the source pixels under the destination pixels' centres. Shrinking
    // 4 x 2 to 2 x 1 puts the centres at columns 1 and 3 of row 1, hence "fh". A negative size
    // runs back from its corner, which is itself excluded: x 4 with width -4 covers columns 3 down
    // to 0. Clipping must not change the scale, and a zero size on either side draws nothing.
    const Case cases[] = {
        {0, 0, 4, 4, 0, 0, 2, 2, "aabb..\naabb..\neeff..\neeff..\n"},
        {0, 0, 2, 1, 0, 0, 4, 2, "fh....\n......\n......\n......\n"},
        {4, 0, -4, 1, 0, 0, 4, 1, "dcba..\n......\n......\n......\n"},
        {0, 0, 4, 1, 4, 0, -4, 1, "dcba..\n......\n......\n......\n"},
        {0, 2, 4, -2, 0, 0, 4, 2, "efgh..\nabcd..\n......\n......\n"},
        {0, 0, 6, 2, 0, 0, 3, 1, "aabbcc\naabbcc\n......\n......\n"},
        {-2, 0, 8, 1, 0, 0, 4, 1, "bbccdd\n......\n......\n......\n"}, // off the destination
        {0, 0, 6, 1, -1, 0, 3, 1, "..aabb\n......\n......\n......\n"}, // partly off the source
        {0, 0, 0, 3, 0, 0, 2, 2, "......\n......\n......\n......\n"},
        {0, 0, 3, 3, 0, 0, 0, 2, "......\n......\n......\n......\n"},
    };
    for (const Case& c : cases) {
        Surface d(6, 4);
        raster::Stretch(d, c.x, c.y, c.width, c.height, source, c.sourceX, c.sourceY, c.sourceWidth,
                        c.sourceHeight);
        EXPECT_EQ(PictureOf(d), c.expected)
            << c.x << "," << c.y << " " << c.width << "x" << c.height << " from " << c.sourceX
            << "," << c.sourceY << " " << c.sourceWidth << "x" << c.sourceHeight;
    }
}

TEST(RasterStretch, EqualSizesCopyExactlyEvenFromTheFarCorner) {
    Surface source = FromPicture({"abcde", "fghij", "klmno"});
    Surface copied(6, 4), stretched(6, 4), fromFarCorner(6, 4);
    raster::Copy(copied, 1, 1, 3, 2, source, 2, 0);
    raster::Stretch(stretched, 1, 1, 3, 2, source, 2, 0, 3, 2);
    // From (4,3) back by 3 and 2 is the block at (1,1), and from (5,2) back is the source block at
    // (2,0). Both sides are mirrored, so the mirroring cancels out.
    raster::Stretch(fromFarCorner, 4, 3, -3, -2, source, 5, 2, -3, -2);
    EXPECT_EQ(PictureOf(copied), "......\n"
                                 ".cde..\n"
                                 ".hij..\n"
                                 "......\n");
    EXPECT_EQ(stretched.pixels, copied.pixels);
    EXPECT_EQ(fromFarCorner.pixels, copied.pixels);

    Surface same = FromPicture({"abcd", "efgh", "ijkl"});
    // Column 1 receives a before column 2 needs the b that stood there; reading in place from left
    // to right would give "aaaa" in the first row.
    raster::Stretch(same, 0, 0, 4, 3, same, 0, 0, 2, 3); // reads what it overwrites
    EXPECT_EQ(PictureOf(same), "aabb\neeff\niijj\n");
}

} // namespace
