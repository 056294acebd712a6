// A close request that comes while a drawing run holds the person's input back.
#include "desktop_fixture.h"
#include "window_manager.h"

#include <QElapsedTimer>

namespace desktop_test {
namespace {

using DesktopClose = DesktopTest;

// Draws lines for the given time, as a run does: no message is taken meanwhile.
void DrawFor(HWND window, int milliseconds, const std::function<void()>& midway) {
    HDC dc = GetDC(window);
    QElapsedTimer run;
    run.start();
    bool done = false;
    for (int line = 0; run.elapsed() < milliseconds; ++line) {
        MoveTo(dc, 0, line % 100);
        LineTo(dc, 50, line % 100);
        if (!done && run.elapsed() > milliseconds / 3) {
            midway();
            done = true;
        }
    }
    ReleaseDC(window, dc);
}

TEST_F(DesktopClose, ARequestDuringARunArrivesAsWmCloseOnceItEnds) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    HWND window = MakeWindow();
    QMainWindow* shown = ShowOnScreen(window);
    ASSERT_TRUE(shown);
    Pump();
    received().clear();
    DrawFor(window, 300,
            [&] { ASSERT_TRUE(SendWindowManagerClose(std::uint32_t(shown->winId()))); });
    EXPECT_TRUE(MessagesOf(WM_CLOSE).empty()) << "taken during the run";

    // Nothing else happens on the display: the request alone must come through.
    QElapsedTimer after;
    after.start();
    while (MessagesOf(WM_CLOSE).empty() && after.elapsed() < 2000)
        Pump();
    EXPECT_EQ(MessagesOf(WM_CLOSE).size(), 1u);
}

} // namespace
} // namespace desktop_test
