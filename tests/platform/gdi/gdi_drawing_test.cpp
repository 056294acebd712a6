// The drawing calls through device contexts: what lands on a memory DC's bitmap.
#include "platform/gdi/gdi.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Red = RGB(255, 0, 0);
constexpr COLORREF Green = RGB(0, 255, 0);

// A memory DC with a black bitmap of its own.
class Canvas {
  public:
    Canvas(int width, int height) : width_(width), height_(height) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, width, height);
        // The object that was selected before is kept, as the destructor has to put it back.
        previous_ = SelectObject(dc, bitmap);
    }
    ~Canvas() {
        // The order matters: a bitmap still selected into a DC cannot be deleted, so the old
        // object goes back in first, then the DC goes, then the bitmap.
        SelectObject(dc, previous_);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    // A copy would free the same DC and bitmap a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // The pixels as text, a line a row: '.' black, 'W' white, 'R' red, 'G' green, '?' other.
    std::string Picture() const {
        std::string text;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x)
                text += Letter(GetPixel(dc, x, y));
            text += '\n';
        }
        return text;
    }
    std::vector<COLORREF> Pixels() const {
        std::vector<COLORREF> all;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                all.push_back(GetPixel(dc, x, y));
        return all;
    }
    // Counts painted pixels on a canvas that starts black; painting in black would go unseen.
    int CountNotBlack() const {
        int n = 0;
        for (COLORREF c : Pixels())
            n += c != Black;
        return n;
    }

    HDC dc;
    HBITMAP bitmap;

  private:
    static char Letter(COLORREF c) {
        switch (c) {
        case Black:
            return '.';
        case White:
            return 'W';
        case Red:
            return 'R';
        case Green:
            return 'G';
        default:
            return '?';
        }
    }
    int width_, height_;
    HGDIOBJ previous_;
};

// A pen or brush that the test owns; declared before the canvases that use it, so that it is
// freed after them, when no DC holds it any more.
struct Owned {
    HGDIOBJ handle;
    ~Owned() { EXPECT_TRUE(DeleteObject(handle)); }
};

// Packs a point as MoveTo returns the earlier position, with x in the low word and y in the high
// word. The casts to WORD keep a negative x from spilling into y: (-3, 7) becomes 0x0007FFFD.
DWORD Position(int x, int y) {
    return DWORD(WORD(x)) | (DWORD(WORD(y)) << 16);
}

TEST(LineTo, LeavesOutTheEndPixelAndMakesThePointCurrent) {
    Owned pen{CreatePen(PS_SOLID, 1, White)};
    Canvas c(8, 5);
    SelectObject(c.dc, pen.handle);
    // The first line paints x 1 to 5 and leaves out (6, 1). The second starts there and paints it
    // along with (6, 2) and (6, 3), so joined lines have neither a gap nor a pixel painted twice.
    MoveTo(c.dc, 1, 1);
    LineTo(c.dc, 6, 1);
    LineTo(c.dc, 6, 4);
    LineTo(c.dc, 6, 4); // no length: paints nothing
    EXPECT_EQ(c.Picture(), "........\n"
                           ".WWWWWW.\n"
                           "......W.\n"
                           "......W.\n"
                           "........\n");
    // MoveTo returns the point it replaces, so each call reads what the one before it set. The
    // first shows that a line without length still left the point at (6, 4).
    EXPECT_EQ(MoveTo(c.dc, 0, 0), Position(6, 4));
    EXPECT_EQ(MoveTo(c.dc, -3, 7), Position(0, 0));
    EXPECT_EQ(MoveTo(c.dc, 0, 0), Position(-3, 7));
}

TEST(LineTo, PaintsOnePixelAStepInEveryDirection) {
    struct Case {
        int x0, y0, x1, y1;
    };
    // Both ways along a row, a column and a diagonal, then one shallow and one steep line, as
    // these step along different axes.
    const Case cases[] = {{2, 2, 9, 2}, {9, 2, 2, 2}, {2, 2, 2, 8}, {2, 8, 2, 2},
                          {1, 1, 8, 8}, {8, 8, 1, 1}, {1, 7, 9, 3}, {3, 1, 5, 8}};
    Owned pen{CreatePen(PS_SOLID, 1, Red)};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.x0 << "," << k.y0 << " -> " << k.x1 << "," << k.y1);
        Canvas c(10, 10);
        SelectObject(c.dc, pen.handle);
        MoveTo(c.dc, k.x0, k.y0);
        LineTo(c.dc, k.x1, k.y1);
        EXPECT_EQ(GetPixel(c.dc, k.x0, k.y0), Red);
        EXPECT_EQ(GetPixel(c.dc, k.x1, k.y1), Black);
        // A line takes one pixel for each step along its longer axis, the end left out. From (1,
        // 7) to (9, 3) that is 8 across and 4 up, so 8 pixels; from (3, 1) to (5, 8) it is 7.
        EXPECT_EQ(c.CountNotBlack(), std::max(std::abs(k.x1 - k.x0), std::abs(k.y1 - k.y0)));
    }
}

TEST(DeviceContexts, EachKeepsItsOwnPositionAndPen) {
    Owned red{CreatePen(PS_SOLID, 1, Red)}, green{CreatePen(PS_SOLID, 1, Green)};
    Canvas a(6, 3), b(6, 3);
    SelectObject(a.dc, red.handle);
    SelectObject(b.dc, green.handle);
    // The calls on the two canvases alternate on purpose. If the position or the pen were shared,
    // the second line on a would start from b's last point or come out green.
    MoveTo(a.dc, 0, 0);
    MoveTo(b.dc, 5, 2);
    LineTo(a.dc, 3, 0);
    LineTo(b.dc, 2, 2);
    LineTo(a.dc, 3, 2);
    LineTo(b.dc, 2, 0);
    EXPECT_EQ(a.Picture(), "RRRR..\n"
                           "...R..\n"
                           "......\n");
    EXPECT_EQ(b.Picture(), "......\n"
                           "..G...\n"
                           "..GGGG\n");
    EXPECT_EQ(MoveTo(a.dc, 0, 0), Position(3, 2));
    EXPECT_EQ(MoveTo(b.dc, 0, 0), Position(2, 0));
}

TEST(LineTo, FarAwayPointsAreClippedToTheSurface) {
    Owned pen{CreatePen(PS_SOLID, 1, White)};
    Canvas c(100, 60);
    SelectObject(c.dc, pen.handle);
    // The two ends are the extremes of 16-bit coordinates and lie on the diagonal, so each pixel
    // with x equal to y must be painted. Clipping must not shift the line, and the differences,
    // 65535 each way, do not fit in 16 bits.
    MoveTo(c.dc, -32768, -32768);
    LineTo(c.dc, 32767, 32767);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(GetPixel(c.dc, x, y), x == y ? White : Black) << x << "," << y;

    // Coordinates are 16-bit: only the low 16 bits of each int count.
    Canvas d(4, 4);
    SelectObject(d.dc, pen.handle);
    // The low words are 1 and 2, so the line runs from (1, 2) to (3, 2) and paints x 1 and 2.
    MoveTo(d.dc, 0x10000 + 1, 0x20000 + 2);
    LineTo(d.dc, 3, 2);
    EXPECT_EQ(d.Picture(), "....\n"
                           "....\n"
                           ".WW.\n"
                           "....\n");
}

TEST(Polygon, OutlinesWithThePenAroundTheBrushFill) {
    Owned pen{CreatePen(PS_SOLID, 1, Red)}, brush{CreateSolidBrush(Green)};
    Canvas c(8, 7);
    SelectObject(c.dc, pen.handle);
    SelectObject(c.dc, brush.handle);
    // The last corner is joined to the first without being repeated. Each side leaves out its end,
    // but the next side starts there, so the outline includes x 6 and y 5 and the brush is left
    // with x 2 to 5 and y 2 to 4.
    const POINT square[] = {{1, 1}, {6, 1}, {6, 5}, {1, 5}};
    EXPECT_TRUE(Polygon(c.dc, square, 4));
    EXPECT_EQ(c.Picture(), "........\n"
                           ".RRRRRR.\n"
                           ".RGGGGR.\n"
                           ".RGGGGR.\n"
                           ".RGGGGR.\n"
                           ".RRRRRR.\n"
                           "........\n");
}

// The pixels whose centres lie inside; a pixel centre on a left edge is in, on a right edge out.
TEST(Polygon, FillsABowTieAlternately) {
    Owned brush{CreateSolidBrush(White)};
    Canvas c(9, 9);
    // Without an outline only the fill shows, so the picture tests the edge rule alone.
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    SelectObject(c.dc, brush.handle);
    // The row y = 1 is sampled at its centre, 1.5, where the edges cross at x 0, 1.5, 6.5 and 8.
    // Filling between the first pair and the second takes the centre 0.5, then 6.5 and 7.5, which
    // are pixels 0, 6 and 7. The centre 1.5 lies on a right edge and is out; 6.5 lies on a left
    // edge and is in.
    const POINT bowTie[] = {{0, 0}, {8, 8}, {8, 0}, {0, 8}};
    Polygon(c.dc, bowTie, 4);
    EXPECT_EQ(c.Picture(), ".......W.\n"
                           "W.....WW.\n"
                           "WW...WWW.\n"
                           "WWW.WWWW.\n"
                           "WWW.WWWW.\n"
                           "WW...WWW.\n"
                           "W.....WW.\n"
                           ".......W.\n"
                           ".........\n");
}

TEST(Polygon, LeavesTheDoublyCoveredCentreOfAStarUnfilled) {
    constexpr double Pi = 3.14159265358979323846;
    constexpr int Centre = 25, Radius = 20, Points = 5;
    // Corner 0 is at the top, since y grows downwards and the angle starts at minus a quarter
    // turn. For radius 14 and k 0 the point is (25, 11).
    auto onCircle = [&](double radius, int k, int& x, int& y) {
        double angle = -Pi / 2 + 2 * Pi * k / Points;
        x = int(std::lround(Centre + radius * std::cos(angle)));
        y = int(std::lround(Centre + radius * std::sin(angle)));
    };
    POINT star[Points];
    for (int i = 0; i < Points; ++i) {
        int x, y;
        // The corners are taken in the order 0, 2, 4, 1, 3, which makes the sides cross and go
        // round the centre twice. A fill that only asked whether the outline winds round a point
        // would paint the middle as well.
        onCircle(Radius, (2 * i) % Points, x, y); // every second corner of a pentagon
        star[i] = {std::int16_t(x), std::int16_t(y)};
    }
    Owned brush{CreateSolidBrush(White)};
    Canvas c(2 * Centre, 2 * Centre);
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    SelectObject(c.dc, brush.handle);
    Polygon(c.dc, star, Points);

    for (int k = 0; k < Points; ++k) { // the middle of each arm
        int x, y;
        // The inner pentagon's corners lie about 7.6 from the centre and the tips 20, so 14 falls
        // well within an arm.
        onCircle(14, k, x, y);
        EXPECT_EQ(GetPixel(c.dc, x, y), White) << "arm " << k;
    }
    // The corners of this square are about 4.2 from the centre, while the inner pentagon's sides
    // are about 6.2 away, so rounding of the star's corners cannot bring an edge into it.
    for (int y = Centre - 3; y <= Centre + 3; ++y) // well inside the inner pentagon
        for (int x = Centre - 3; x <= Centre + 3; ++x)
            EXPECT_EQ(GetPixel(c.dc, x, y), Black) << x << "," << y;
}

TEST(FillRect, LeavesOutTheRightAndBottomEdges) {
    Owned brush{CreateSolidBrush(White)};
    {
        Canvas c(6, 5);
        // Right 4 and bottom 3 are the first column and row not painted, which leaves x 1 to 3 and
        // y 1 to 2.
        RECT r{1, 1, 4, 3};
        EXPECT_EQ(FillRect(c.dc, &r, HBRUSH(brush.handle)), 1);
        EXPECT_EQ(c.Picture(), "......\n"
                               ".WWW..\n"
                               ".WWW..\n"
                               "......\n"
                               "......\n");
    }
    const RECT cases[] = {
        {-3, -2, 2, 2},           // over the top left corner
        {4, 3, 100, 100},         // over the bottom right corner
        {-100000, -5, 100000, 1}, // far beyond both sides
        {2, 2, 2, 4},             // empty
        {4, 1, 1, 3},             // inverted
        {1, 4, 3, 1},
        {7, 0, 9, 5}, // off the surface
    };
    for (const RECT& r : cases) {
        SCOPED_TRACE(testing::Message()
                     << r.left << "," << r.top << "," << r.right << "," << r.bottom);
        Canvas c(6, 5);
        FillRect(c.dc, &r, HBRUSH(brush.handle));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                // States the rule pixel by pixel, without clipping or special cases. For the
                // inverted rectangle {4, 1, 1, 3} no x is both at least 4 and below 1, so nothing
                // may be painted.
                bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                EXPECT_EQ(GetPixel(c.dc, x, y), inside ? White : Black) << x << "," << y;
            }
    }
}

// A source of distinct colours, painted pixel by pixel.
void PaintPattern(Canvas& c, int width, int height) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Red tells the column and green the row, so a pixel copied from the wrong place
            // shows. The fixed blue keeps each colour from being black, the colour of an untouched
            // canvas. The values fit a byte up to a width or height of 13; here they reach 170 and
            // 130.
            HBRUSH brush = CreateSolidBrush(RGB(BYTE(10 + x * 20), BYTE(10 + y * 20), 99));
            RECT r{x, y, x + 1, y + 1};
            FillRect(c.dc, &r, brush);
            DeleteObject(brush);
        }
}

TEST(StretchBlt, CopiesOneToOneExactlyAsBitBlt) {
    constexpr int W = 9, H = 7;
    Canvas source(W, H);
    PaintPattern(source, W, H);
    struct Case {
        int x, y, width, height, sourceX, sourceY;
    };
    // In most of these the block hangs over an edge of the source or the destination, where both
    // calls must cut off the same pixels and keep the rest in line.
    const Case cases[] = {
        {0, 0, W, H, 0, 0},     // the whole
        {2, 1, 4, 3, 3, 2},     // a block moved
        {-2, -3, 6, 6, 1, 1},   // off the destination's top left
        {5, 4, 10, 10, 0, 0},   // off the destination's bottom right
        {0, 0, 5, 5, -2, 4},    // partly off the source
        {1, 1, 3, 3, 20, 20},   // wholly off the source
        {0, 0, 0, 3, 0, 0},     // empty
        {3, 3, 1, 1, W - 1, 0}, // one pixel
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.x << "," << k.y << " " << k.width << "x" << k.height
                                        << " from " << k.sourceX << "," << k.sourceY);
        // Both start black, so a pixel that one call paints and the other leaves alone makes the
        // comparison fail.
        Canvas blit(W, H), stretch(W, H);
        EXPECT_TRUE(
            BitBlt(blit.dc, k.x, k.y, k.width, k.height, source.dc, k.sourceX, k.sourceY, SRCCOPY));
        EXPECT_TRUE(StretchBlt(stretch.dc, k.x, k.y, k.width, k.height, source.dc, k.sourceX,
                               k.sourceY, k.width, k.height, SRCCOPY));
        EXPECT_EQ(stretch.Pixels(), blit.Pixels());
    }

    // Spot check of what BitBlt itself copies.
    Canvas dest(W, H);
    // The comparisons above would also pass if both calls copied nothing, so this one is checked
    // against the source. The block covers x 2 to 5 and y 1 to 3, so (5, 3) is its last pixel and
    // comes from (6, 4), while (6, 3) and (2, 4) lie just outside.
    BitBlt(dest.dc, 2, 1, 4, 3, source.dc, 3, 2, SRCCOPY);
    EXPECT_EQ(GetPixel(dest.dc, 2, 1), GetPixel(source.dc, 3, 2));
    EXPECT_EQ(GetPixel(dest.dc, 5, 3), GetPixel(source.dc, 6, 4));
    EXPECT_EQ(GetPixel(dest.dc, 6, 3), Black);
    EXPECT_EQ(GetPixel(dest.dc, 2, 4), Black);
}

} // namespace
