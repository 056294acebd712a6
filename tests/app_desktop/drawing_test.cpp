// " DXF" on the sample drawing as a person runs it on the desktop, against the picture that the
// headless backend gives for the same client size; and that picture pasted by another program.
#include "desktop_app_fixture.h"

#include <QClipboard>
#include <QStandardPaths>

namespace desktop_app_test {
namespace {

// The sample drawn by lumivex-convert, headless, at the given client size.
QImage HeadlessPicture(const fs::path& folder, QSize size) {
    QString png = QString::fromStdString((folder / "headless.png").string());
    QString dxf = QString::fromStdString((folder / SampleName).string());
    QString sizeText = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    ProgramResult run = RunProgram(LUMIVEX_CONVERT, {"--size", sizeText, "--png", png, dxf});
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    return QImage(png);
}

// Pixels that are not black: the drawing, not an empty window.
int DrawnPixels(const Surface& surface) {
    int drawn = 0;
    for (platform::Pixel p : surface.pixels)
        drawn += p != 0;
    return drawn;
}

TEST_F(DesktopApp, DrawingTheSampleShowsWhatTheHeadlessBackendDraws) {
    DrawSample();
    EXPECT_EQ(std::string(app_->ViewerWindow()->FileName), (folder_ / SampleName).string());
    EXPECT_TRUE(window_->isMaximized());
    EXPECT_FALSE(QGuiApplication::overrideCursor()) << "the wait cursor outlived the run";

    const Surface& pixels = Pixels();
    ASSERT_EQ(QSize(pixels.width, pixels.height), Client()->size());
    EXPECT_GT(DrawnPixels(pixels), pixels.width * pixels.height / 100);
    EXPECT_EQ(DifferingPixels(HeadlessPicture(folder_, Client()->size()), pixels), 0);
    EXPECT_EQ(DifferingPixels(Client()->grab().toImage(), pixels), 0) << "what the screen shows";
}

TEST_F(DesktopApp, AnotherProgramPastesTheWindowsPictureAsPngAfterClipBoard) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    QString xclip = QStandardPaths::findExecutable("xclip");
    if (xclip.isEmpty()) GTEST_SKIP() << "needs xclip";
    DrawSample();
    Choose("Transfer", "ClipBoard");

    ProgramResult paste = RunProgram(xclip, {"-selection", "clipboard", "-t", "image/png", "-o"});
    ASSERT_TRUE(paste.finished);
    ASSERT_EQ(paste.exitCode, 0) << paste.errors.toStdString();
    QImage pasted = QImage::fromData(paste.output, "PNG");
    EXPECT_EQ(pasted.size(), Client()->size());
    EXPECT_EQ(DifferingPixels(pasted, Pixels()), 0);
}

// Run with QT_SCALE_FACTOR=2 (the "scaled" tests): the window's pixels are the screen's device
// pixels, so the drawing is as sharp as the headless one at that size, not pixel-doubled, and
// the clipboard gets it at that size too.
TEST_F(DesktopApp, OnAScaledScreenTheDrawingAndTheClipboardAreInDevicePixels) {
    const qreal ratio = Client()->devicePixelRatioF();
    if (ratio == 1) GTEST_SKIP() << "needs a scaled screen (QT_SCALE_FACTOR=2)";
    DrawSample();
    Choose("Transfer", "ClipBoard");

    const Surface& pixels = Pixels();
    const QSize size(pixels.width, pixels.height);
    EXPECT_EQ(size, Client()->size() * ratio);
    EXPECT_EQ(DifferingPixels(HeadlessPicture(folder_, size), pixels), 0);
    QImage shown = Client()->grab().toImage(); // at the screen's device pixels
    EXPECT_EQ(shown.size(), size);
    EXPECT_EQ(DifferingPixels(shown, pixels), 0) << "what the screen shows";
    QImage pasted = QGuiApplication::clipboard()->image();
    EXPECT_EQ(pasted.size(), size);
    EXPECT_EQ(DifferingPixels(pasted, pixels), 0);
}

} // namespace
} // namespace desktop_app_test
