// The sample drawn for a screenshot of the whole screen: tools/screenshot.sh starts this, takes
// the screenshot once told that the drawing is on screen, and says so on standard input; the
// screenshot must then show the window's pixels where the window is.
#include "desktop_app_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <poll.h>

namespace desktop_app_test {
namespace {

constexpr const char* ScreenshotVariable = "LUMIVEX_SCREENSHOT"; // the file it is taken into
constexpr const char* DrawnLine = "lumivex-screenshot: drawn";
constexpr int ScreenshotMilliseconds = 60000;

bool InputWaiting() {
    pollfd input{0, POLLIN, 0};
    return ::poll(&input, 1, 0) > 0;
}

TEST_F(DesktopApp, ScreenshotShowsTheDrawnSample) {
    const char* path = std::getenv(ScreenshotVariable);
    if (!path) GTEST_SKIP() << "run by tools/screenshot.sh, which takes the screenshot";
    DrawSample();
    ASSERT_TRUE(window_->isMaximized());
    std::printf("%s\n", DrawnLine);
    std::fflush(stdout);
    ASSERT_TRUE(WaitFor(InputWaiting, ScreenshotMilliseconds)) << "no screenshot came";

    QImage screenshot(QString::fromLocal8Bit(path));
    ASSERT_FALSE(screenshot.isNull()) << path;
    EXPECT_EQ(DifferingPixels(screenshot, Pixels(), Client()->mapToGlobal(QPoint(0, 0))), 0);
}

} // namespace
} // namespace desktop_app_test
