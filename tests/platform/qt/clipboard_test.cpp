// The clipboard's bitmap and SVG picture on the desktop's clipboard, where other programs can
// paste them from.
#include "desktop_fixture.h"

#include <QClipboard>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>

namespace desktop_test {
namespace {

using DesktopClipboard = DesktopTest;

constexpr int PatternWidth = 7, PatternHeight = 5;

// Every pixel of its own colour, so that a flip, a shift or a swapped channel shows.
COLORREF PatternColour(int x, int y) {
    // All channels stay within a byte over the 7 by 5 pattern: the last pixel, x 6 and y 4, gives
    // red 180, green 200 and blue 200 - 60 - 20 = 120.
    return RGB(BYTE(x * 30), BYTE(y * 50), BYTE(200 - x * 10 - y * 5));
}

HBITMAP PatternBitmap() {
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(mem, PatternWidth, PatternHeight);
    HGDIOBJ old = SelectObject(mem, bitmap);
    for (int y = 0; y < PatternHeight; ++y)
        for (int x = 0; x < PatternWidth; ++x) {
            HBRUSH brush = CreateSolidBrush(PatternColour(x, y));
            // A RECT leaves out its right and bottom edges, so this one covers a single pixel.
            RECT pixel{x, y, x + 1, y + 1};
            FillRect(mem, &pixel, brush);
            DeleteObject(brush);
        }
    // Takes the bitmap out of the DC before the DC goes, so that it is selected nowhere when the
    // clipboard receives it.
    SelectObject(mem, old);
    DeleteDC(mem);
    return bitmap;
}

const std::string Svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"7\" height=\"5\"/>\n";

// Replaces whatever the clipboard held. The bitmap belongs to the clipboard once it is set, so
// callers do not delete it. With a null bitmap and no SVG the clipboard is simply left empty.
void PutOnClipboard(HBITMAP bitmap, const std::string& svg = "") {
    OpenClipboard(nullptr);
    EmptyClipboard();
    if (bitmap) SetClipboardData(CF_BITMAP, bitmap);
    if (!svg.empty()) SetClipboardSvg(svg.data(), svg.size());
    CloseClipboard();
}

void ExpectPattern(const QImage& image) {
    // Checked first, so that the pixel reads below stay inside the image. A failed assertion
    // leaves only this helper, and the calling test goes on.
    ASSERT_EQ(image.size(), QSize(PatternWidth, PatternHeight));
    for (int y = 0; y < PatternHeight; ++y)
        for (int x = 0; x < PatternWidth; ++x)
            ASSERT_EQ(GrabbedPixel(image, x, y), platform::PixelFromColour(PatternColour(x, y)))
                << x << ", " << y;
}

// Runs another program while our events are served: it asks us for the clipboard's contents.
QByteArray OutputOf(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // A blocking wait would stall both sides, since the other program cannot end until our event
    // loop has answered it. The wait gives up after WaitMilliseconds.
    bool finished = WaitUntil([&] { return process.state() == QProcess::NotRunning; });
    EXPECT_TRUE(finished) << program.toStdString() << " did not end";
    if (!finished) process.kill();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

TEST_F(DesktopClipboard, HoldsAnImageEqualToTheBitmapUntilEmptied) {
    PutOnClipboard(PatternBitmap());
    ExpectPattern(QGuiApplication::clipboard()->image());
    // With only a bitmap set, no SVG may be offered, not even an empty one.
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat("image/svg+xml"));

    PutOnClipboard(PatternBitmap(), Svg);
    ExpectPattern(QGuiApplication::clipboard()->image());
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("image/svg+xml").toStdString(), Svg);

    PutOnClipboard(nullptr);
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
}

TEST_F(DesktopClipboard, AnotherProgramPastesItAsPng) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    QString xclip = QStandardPaths::findExecutable("xclip");
    if (xclip.isEmpty()) GTEST_SKIP() << "needs xclip";
    PutOnClipboard(PatternBitmap(), Svg);

    // TARGETS asks for the list of formats on offer, not for the contents.
    QByteArray targets = OutputOf(xclip, {"-selection", "clipboard", "-t", "TARGETS", "-o"});
    EXPECT_TRUE(targets.contains("image/png")) << targets.toStdString();
    EXPECT_TRUE(targets.contains("image/bmp")) << targets.toStdString();
    EXPECT_TRUE(targets.contains("image/svg+xml")) << targets.toStdString();
    QByteArray png = OutputOf(xclip, {"-selection", "clipboard", "-t", "image/png", "-o"});
    // PNG loses nothing, so the decoded image can be held to the exact colours.
    ExpectPattern(QImage::fromData(png, "PNG"));
    QByteArray svg = OutputOf(xclip, {"-selection", "clipboard", "-t", "image/svg+xml", "-o"});
    EXPECT_EQ(svg.toStdString(), Svg);
}

} // namespace
} // namespace desktop_test
