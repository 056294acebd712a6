// The drawing calls' pixel work handed to the raster thread: the pixels must be those the raster
// rules give when called directly, in the same order, whenever they are read.
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/raster_queue.h"
#include "platform/kernel/handoff_queue.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <random>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using platform::Pixel;
using platform::PixelFromColour;
using platform::Surface;
namespace raster = platform::raster;

constexpr std::array<COLORREF, 4> Colours{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255),
                                          RGB(255, 255, 255)};

// A memory DC and its bitmap, beside the surface the raster rules paint directly.
struct Canvas {
    HDC dc{};
    HBITMAP bitmap{};
    Surface direct;

    Canvas(int width, int height) : direct(width, height) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, width, height);
        SelectObject(dc, bitmap);
    }
    ~Canvas() {
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int Width() const { return direct.width; }
    int Height() const { return direct.height; }
};

// A process paints its first few thousand commands itself; the raster thread takes over after.
void DrawUntilTheRasterThreadRuns() {
    Canvas scratch(16, 16);
    for (int i = 0;
         i < 1000000 && platform::HelperThreadsAllowed() && !raster::RasterThreadRunning(); ++i) {
        MoveTo(scratch.dc, 0, i % 16);
        LineTo(scratch.dc, 15, 0);
    }
    ASSERT_EQ(raster::RasterThreadRunning(), platform::HelperThreadsAllowed());
}

// Drives both sides with the same random drawing calls and reads pixels back now and then.
class Script {
  public:
    explicit Script(unsigned seed) : random_(seed) {
        for (COLORREF c : Colours) {
            pens_.push_back(CreatePen(PS_SOLID, 1, c));
            brushes_.push_back(CreateSolidBrush(c));
        }
        canvases_.push_back(std::make_unique<Canvas>(97, 61));
        canvases_.push_back(std::make_unique<Canvas>(128, 128));
        canvases_.push_back(std::make_unique<Canvas>(40, 300));
    }
    ~Script() {
        canvases_.clear();
        for (HGDIOBJ pen : pens_)
            DeleteObject(pen);
        for (HGDIOBJ brush : brushes_)
            DeleteObject(brush);
    }

    // Each step: mostly lines, some shapes and blocks, a read, rarely a canvas made anew.
    void Run(int steps) {
        for (int i = 0; i < steps && !::testing::Test::HasFailure(); ++i) {
            int what = Below(1000);
            Canvas& c = *canvases_[std::size_t(Below(int(canvases_.size())))];
            if (what < 800)
                Line(c);
            else if (what < 880)
                Polygon(c);
            else if (what < 910)
                PolyPolygon(c);
            else if (what < 930)
                Rect(c);
            else if (what < 950)
                Blit(c, false);
            else if (what < 970)
                Blit(c, true);
            else if (what < 998)
                Read(c);
            else
                Remake(c);
        }
        for (auto& c : canvases_)
            ExpectSame(*c);
    }

  private:
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    int Coordinate(int size) {
        if (Below(50) == 0) return Below(60001) - 30000; // far off: clipped, as in a zoomed view
        return Below(size + 80) - 40;
    }
    POINT Point(const Canvas& c) {
        return POINT{std::int16_t(Coordinate(c.Width())), std::int16_t(Coordinate(c.Height()))};
    }
    std::size_t Colour() { return std::size_t(Below(int(Colours.size()))); }

    void Line(Canvas& c) {
        std::size_t k = Colour();
        SelectObject(c.dc, pens_[k]);
        POINT a = Point(c), b = Point(c);
        MoveTo(c.dc, a.x, a.y);
        LineTo(c.dc, b.x, b.y);
        raster::Line(c.direct, PixelFromColour(Colours[k]), a.x, a.y, b.x, b.y);
    }

    // A pen and brush, either of which may paint nothing.
    void Select(Canvas& c, std::optional<Pixel>& fill, std::optional<Pixel>& outline) {
        std::size_t pen = Colour(), brush = Colour();
        bool noPen = Below(4) == 0, noBrush = Below(4) == 0;
        SelectObject(c.dc, noPen ? GetStockObject(NULL_PEN) : HGDIOBJ(pens_[pen]));
        SelectObject(c.dc, noBrush ? GetStockObject(NULL_BRUSH) : HGDIOBJ(brushes_[brush]));
        if (!noPen) outline = PixelFromColour(Colours[pen]);
        if (!noBrush) fill = PixelFromColour(Colours[brush]);
    }

    void Polygon(Canvas& c) {
        std::optional<Pixel> fill, outline;
        Select(c, fill, outline);
        std::vector<POINT> points(std::size_t(2 + Below(7)));
        for (POINT& p : points)
            p = Point(c);
        ::Polygon(c.dc, points.data(), int(points.size()));
        if (fill) raster::FillPolygon(c.direct, *fill, points.data(), int(points.size()));
        if (outline) raster::PolygonOutline(c.direct, *outline, points.data(), int(points.size()));
    }

    void PolyPolygon(Canvas& c) {
        std::optional<Pixel> fill, outline;
        Select(c, fill, outline);
        std::vector<int> counts(std::size_t(1 + Below(3)));
        std::vector<POINT> points;
        for (int& n : counts) {
            n = 2 + Below(6);
            for (int i = 0; i < n; ++i)
                points.push_back(Point(c));
        }
        ::PolyPolygon(c.dc, points.data(), counts.data(), int(counts.size()));
        if (fill)
            raster::FillPolyPolygon(c.direct, *fill, points.data(), counts.data(),
                                    int(counts.size()));
        if (outline) {
            const POINT* p = points.data();
            for (int n : counts) {
                raster::PolygonOutline(c.direct, *outline, p, n);
                p += n;
            }
        }
    }

    void Rect(Canvas& c) {
        std::size_t k = Colour();
        POINT a = Point(c), b = Point(c);
        RECT r{a.x, a.y, b.x, b.y};
        FillRect(c.dc, &r, brushes_[k]);
        raster::FillRect(c.direct, PixelFromColour(Colours[k]), r);
    }

    // From any canvas, this one too (overlapping blocks), stretched or mirrored or not.
    void Blit(Canvas& to, bool stretch) {
        Canvas& from = *canvases_[std::size_t(Below(int(canvases_.size())))];
        int x = Coordinate(to.Width()), y = Coordinate(to.Height());
        int sx = Coordinate(from.Width()), sy = Coordinate(from.Height());
        int w = Below(80) - 10, h = Below(80) - 10;
        if (!stretch) {
            BitBlt(to.dc, x, y, w, h, from.dc, sx, sy, SRCCOPY);
            raster::Copy(to.direct, x, y, w, h, from.direct, sx, sy);
            return;
        }
        int sw = Below(100) - 20, sh = Below(100) - 20;
        StretchBlt(to.dc, x, y, w, h, from.dc, sx, sy, sw, sh, SRCCOPY);
        raster::Stretch(to.direct, x, y, w, h, from.direct, sx, sy, sw, sh);
    }

    void Read(Canvas& c) {
        int x = Below(c.Width()), y = Below(c.Height());
        ASSERT_EQ(GetPixel(c.dc, x, y), platform::ColourFromPixel(c.direct.At(x, y)))
            << "at " << x << "," << y;
    }

    // The bitmap goes while work for it may still be queued; a new one takes its place.
    void Remake(Canvas& c) {
        for (auto& owned : canvases_)
            if (owned.get() == &c)
                owned = std::make_unique<Canvas>(10 + Below(150), 10 + Below(150));
    }

    void ExpectSame(const Canvas& c) {
        int differing = 0;
        for (int y = 0; y < c.Height(); ++y)
            for (int x = 0; x < c.Width(); ++x)
                differing += GetPixel(c.dc, x, y) != platform::ColourFromPixel(c.direct.At(x, y));
        EXPECT_EQ(differing, 0);
    }

    std::mt19937 random_;
    std::vector<HPEN> pens_;
    std::vector<HBRUSH> brushes_;
    std::vector<std::unique_ptr<Canvas>> canvases_;
};

TEST(RasterQueue, PaintsWhatTheRasterRulesPaintWheneverRead) {
    DrawUntilTheRasterThreadRuns();
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        Script(seed).Run(30000);
    }
}

// A window's surface: drawn on through a DC, resized and read while work is queued for it.
TEST(RasterQueue, SurfaceResizedAndCopiedWithWorkQueued) {
    DrawUntilTheRasterThreadRuns();
    std::mt19937 random(7);
    Surface window(300, 200), direct(300, 200);
    HDC dc = platform::gdi::CreateSurfaceDC(&window);
    HGDIOBJ pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    SelectObject(dc, pen);
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 3000; ++i) {
            auto x0 = std::int16_t(random() % 400), y0 = std::int16_t(random() % 300);
            auto x1 = std::int16_t(random() % 400), y1 = std::int16_t(random() % 300);
            MoveTo(dc, x0, y0);
            LineTo(dc, x1, y1);
            raster::Line(direct, PixelFromColour(RGB(0, 255, 0)), x0, y0, x1, y1);
        }
        if (round % 3 == 0) {
            int w = 100 + int(random() % 300), h = 100 + int(random() % 300);
            window.Resize(w, h);
            direct.Resize(w, h);
        }
        Surface copy = window; // what the clipboard or a backend takes
        ASSERT_EQ(copy.pixels, direct.pixels) << "round " << round;
    }
    platform::gdi::FreeDC(dc);
    DeleteObject(pen);
}

// A child forked while work is queued has every pixel drawn before the fork, and draws on.
TEST(RasterQueue, ForkedChildHasThePixels) {
    DrawUntilTheRasterThreadRuns();
    Canvas c(200, 200);
    std::mt19937 random(8);
    // Lines in the colour given, each over the pixels of many before.
    auto draw = [&](COLORREF colour, int lines) {
        HGDIOBJ pen = CreatePen(PS_SOLID, 1, colour);
        HGDIOBJ old = SelectObject(c.dc, pen);
        for (int i = 0; i < lines; ++i) {
            auto x0 = std::int16_t(random() % 200), y0 = std::int16_t(random() % 200);
            auto x1 = std::int16_t(random() % 200), y1 = std::int16_t(random() % 200);
            MoveTo(c.dc, x0, y0);
            LineTo(c.dc, x1, y1);
            raster::Line(c.direct, PixelFromColour(colour), x0, y0, x1, y1);
        }
        SelectObject(c.dc, old);
        DeleteObject(pen);
    };
    draw(RGB(255, 0, 0), 30000);
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        draw(RGB(0, 255, 0), 30000);
        bool same = true;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                same = same && GetPixel(c.dc, x, y) == platform::ColourFromPixel(c.direct.At(x, y));
        _exit(same ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The parent draws on where it was.
    draw(RGB(0, 0, 255), 30000);
    int differing = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            differing += GetPixel(c.dc, x, y) != platform::ColourFromPixel(c.direct.At(x, y));
    EXPECT_EQ(differing, 0);
}

} // namespace
