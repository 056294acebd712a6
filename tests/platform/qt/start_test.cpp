// Opening the display: a program without one must hear so, not be ended by Qt.
#include "platform/headless/headless.h"
#include "platform/qt/desktop_backend.h"
#include "platform/user/user.h"
#include "tests/platform/qt/runtime_folder.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QWidget>
#include <unistd.h>

namespace desktop_test {
namespace {

// In a fresh process each: a process opens its display only once.
TEST(DesktopStart, SaysWhetherADisplayCouldBeOpened) {
    UsePrivateRuntimeFolder();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        const char* display; // null: unset
        const char* platform;
        bool opens;
    };
    const Case cases[] = {
        {"no display named", nullptr, nullptr, false},
        {"a display that does not answer", ":4711", nullptr, false},
        {"the offscreen platform asked for", nullptr, "offscreen", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto start = [&c] {
            unsetenv("WAYLAND_DISPLAY");
            c.display ? setenv("DISPLAY", c.display, 1) : unsetenv("DISPLAY");
            c.platform ? setenv("QT_QPA_PLATFORM", c.platform, 1) : unsetenv("QT_QPA_PLATFORM");
            int argc = 1;
            char name[] = "test_qt";
            char* argv[] = {name, nullptr};
            _exit(platform::desktop::StartDesktop(argc, argv) ? 1 : 0);
        };
        EXPECT_EXIT(start(), testing::ExitedWithCode(c.opens ? 1 : 0), "");
    }
}

// Exits 0 when the windows went with the display and USER is left without a backend.
void OpenAndStop() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "test_qt";
    char* argv[] = {name, nullptr};
    if (!platform::desktop::StartDesktop(argc, argv)) _exit(2);
    platform::user::InstallBackend(&platform::desktop::DesktopBackend());
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.lpszClassName = "StopTest";
    RegisterClass(&windowClass);
    HWND window = CreateWindow("StopTest", "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
    ShowWindow(window, SW_SHOW);
    platform::desktop::StopDesktop();
    bool uninstalled = !platform::user::InstalledBackend();
    bool closed = !QCoreApplication::instance();
    platform::headless::Install();
    DestroyWindow(window); // USER's window outlived the display harmlessly
    _exit(uninstalled && closed ? 0 : 1);
}

TEST(DesktopStart, StoppingClosesTheDisplayAndUninstallsTheDesktopBackend) {
    UsePrivateRuntimeFolder();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(OpenAndStop(), testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace desktop_test
