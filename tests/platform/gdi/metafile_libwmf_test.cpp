// A metafile we record opens in another reader, libwmf's wmf2gd, and shows the same picture.
// wmf2gd draws one unit a pixel on white, cropped to the drawing's bounding box, and paints the
// end pixel of each line that we leave out; so the pictures are compared within a pixel.
#include "tests/platform/gdi/metafile_test_support.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <png.h>

namespace {

using namespace metafile_test;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

bool ReadPng(const std::string& path, Image& image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    png.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) return false;
    image.width = int(png.width);
    image.height = int(png.height);
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 3)
        image.pixels.push_back(RGB(bytes[i], bytes[i + 1], bytes[i + 2]));
    return true;
}

Image FromSurface(const platform::Surface& s) {
    Image image{s.width, s.height, {}};
    for (platform::Pixel p : s.pixels)
        image.pixels.push_back(platform::ColourFromPixel(p));
    return image;
}

constexpr COLORREF kFill = RGB(0, 191, 191);

// Every pixel of `from` that is not its background has a pixel of the same colour in `to`
// within one pixel, `to` being shifted by (dx, dy). Returns the first pixel that has none.
// libwmf fills up to one pixel beyond a polygon's outline, so the fill may be two pixels off.
std::string Unmatched(const Image& from, COLORREF background, const Image& to, int dx, int dy) {
    for (int y = 0; y < from.height; ++y) {
        for (int x = 0; x < from.width; ++x) {
            COLORREF c = from.At(x, y);
            if (c == background) continue;
            int reach = c == kFill ? 2 : 1;
            bool found = false;
            for (int ny = y - reach; ny <= y + reach && !found; ++ny)
                for (int nx = x - reach; nx <= x + reach && !found; ++nx)
                    found = to.Contains(nx + dx, ny + dy) && to.At(nx + dx, ny + dy) == c;
            if (!found)
                return "(" + std::to_string(x) + "," + std::to_string(y) + ") colour " +
                       std::to_string(c);
        }
    }
    return {};
}

constexpr int kLeft = 12, kTop = 7, kRight = 200, kBottom = 90; // the drawing's extent

void DrawLines(HDC dc) {
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0),
                                RGB(191, 0, 191)};
    HPEN pens[5];
    for (int i = 0; i < 5; ++i)
        pens[i] = CreatePen(PS_SOLID, 1, colours[i]);
    SelectObject(dc, pens[0]);
    MoveTo(dc, kLeft, kTop);
    LineTo(dc, kRight, kTop); // the bounding box's corners
    LineTo(dc, kRight, kBottom);
    for (int i = 0; i < 12; ++i) {
        SelectObject(dc, pens[1 + i % 4]);
        MoveTo(dc, kLeft + i * 9, 20 + i * 3);
        LineTo(dc, kLeft + 40 + i * 7, 85 - i * 5);
    }
    HBRUSH brush = CreateSolidBrush(kFill);
    HGDIOBJ old = SelectObject(dc, brush);
    POINT shape[] = {{150, 30}, {190, 35}, {180, 80}, {155, 70}}; // apart from the lines
    SelectObject(dc, pens[0]);
    Polygon(dc, shape, 4);
    SelectObject(dc, old);
    DeleteObject(brush);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    for (HPEN pen : pens)
        DeleteObject(pen);
}

TEST(MetafileLibwmf, ShowsTheSameLinesInTheSameColours) {
    if (std::system("command -v wmf2gd >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "wmf2gd (libwmf-bin) is not installed";
    ScratchDir dir;
    std::string wmf = dir / "lines.wmf", png = dir / "lines.png";
    HDC recorder = CreateMetaFile(wmf.c_str());
    DrawLines(recorder);
    HMETAFILE mf = CloseMetaFile(recorder);
    ASSERT_TRUE(mf);
    DeleteMetaFile(mf);
    Canvas canvas(220, 120);
    DrawLines(canvas.dc());

    std::string command = "wmf2gd -t png -o '" + png + "' '" + wmf + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Image theirs;
    ASSERT_TRUE(ReadPng(png, theirs));
    EXPECT_EQ(theirs.width, kRight - kLeft + 1);
    EXPECT_EQ(theirs.height, kBottom - kTop + 1);

    Image ours = FromSurface(canvas.surface());
    EXPECT_EQ(Unmatched(ours, RGB(0, 0, 0), theirs, -kLeft, -kTop), "");
    EXPECT_EQ(Unmatched(theirs, RGB(255, 255, 255), ours, kLeft, kTop), "");
}

// A portable file shows in libwmf as it does here: the whole window on black, with its aspect,
// and the white lines that a plain file loses on libwmf's white.
TEST(MetafileLibwmf, APortableFileShowsTheWindowOnBlack) {
    if (std::system("command -v wmf2gd >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "wmf2gd (libwmf-bin) is not installed";
    constexpr int kWidth = 300, kHeight = 120;
    ScratchDir dir;
    std::string wmf = dir / "portable.wmf", png = dir / "portable.png";
    HDC recorder = CreatePortableMetaFile(wmf.c_str(), kWidth, kHeight);
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    SelectObject(recorder, white);
    MoveTo(recorder, 20, 60); // a white cross at the centre
    LineTo(recorder, 280, 60);
    MoveTo(recorder, 150, 10);
    LineTo(recorder, 150, 110);
    SelectObject(recorder, GetStockObject(BLACK_PEN));
    DeleteObject(white);
    HMETAFILE mf = CloseMetaFile(recorder);
    ASSERT_TRUE(mf);
    DeleteMetaFile(mf);

    std::string command = "wmf2gd -t png -o '" + png + "' '" + wmf + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Image theirs;
    ASSERT_TRUE(ReadPng(png, theirs));
    ASSERT_GT(theirs.height, 0);
    EXPECT_NEAR(double(theirs.width) / theirs.height, double(kWidth) / kHeight, 0.05);
    auto near = [&](double fx, double fy, COLORREF colour) {
        int x = int(fx * theirs.width), y = int(fy * theirs.height);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (theirs.Contains(x + dx, y + dy) && theirs.At(x + dx, y + dy) == colour)
                    return true;
        return false;
    };
    const COLORREF black = RGB(0, 0, 0), whiteColour = RGB(255, 255, 255);
    EXPECT_TRUE(near(0.3, 0.5, whiteColour)) << "the horizontal line";
    EXPECT_TRUE(near(0.5, 0.25, whiteColour)) << "the vertical line";
    EXPECT_TRUE(near(0.02, 0.02, black) && near(0.98, 0.98, black)) << "the corners";
    EXPECT_FALSE(near(0.25, 0.25, whiteColour)) << "the background";
}

} // namespace
