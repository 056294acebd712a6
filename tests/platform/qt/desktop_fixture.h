// The desktop backend under test: one Qt application for the process, a window class with a
// menu and an icon, and helpers that wait for Qt with a time limit instead of sleeping.
#pragma once

#include "platform/qt/desktop_backend.h"
#include "platform/user/internals.h"
#include "platform/user/resources.h"
#include "platform/user/user.h"
#include "tests/platform/qt/runtime_folder.h"
#include "tests/support/recording_proc.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMainWindow>
#include <QTimer>
#include <QWindow>
#include <string>
#include <unistd.h>
#include <vector>

namespace desktop_test {

constexpr const char* TestClass = "DesktopTestWindow";
constexpr const char* TestMenu = "DesktopTestMenu";
constexpr const char* TestIcon = "DesktopTestIcon";
constexpr const char* Title = "Lumivex under test";
constexpr COLORREF IconColour = RGB(0, 128, 255);
constexpr COLORREF ClassBrushColour = RGB(128, 128, 128); // the grey stock brush
constexpr int WaitMilliseconds = 5000; // for what Qt does asynchronously; normally a few ms

using recording_proc::handler;
using recording_proc::Handler;
using recording_proc::received;
using recording_proc::Received;
using recording_proc::RecordingProc;

// Starts the desktop once for the test program, named name; false when no display could be
// opened.
inline bool DesktopStarted(const char* name) {
    UsePrivateRuntimeFolder();
    static int argc = 1;
    static std::string program = name; // Qt keeps argv for the life of the application
    static char* argv[] = {program.data(), nullptr};
    static bool started = platform::desktop::StartDesktop(argc, argv);
    return started;
}

inline void RegisterTestResources() {
    using namespace platform::user;
    RegisterMenuResource(
        TestMenu, MenuTemplate{{
                      MenuPopup("Draw", {MenuCommand(" DXF", 101), MenuCommand("MetaFile", 102)}),
                      MenuCommand("About...", 104),
                      MenuCommand("Fish & Chips", 107), // shown as it is: no mnemonic
                      MenuCommand(" ", 0),
                  }});
    IconImage icon;
    icon.palette[1] = IconColour;
    icon.indices.fill(1);
    RegisterIconResource(TestIcon, icon);
    WNDCLASS windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.hbrBackground = HBRUSH(GetStockObject(GRAY_BRUSH));
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hIcon = LoadIcon(nullptr, TestIcon);
    windowClass.lpszMenuName = TestMenu;
    windowClass.lpszClassName = TestClass;
    RegisterClass(&windowClass); // fails harmlessly when an earlier test registered it
}

// Runs Qt's events until the condition holds or the time is up; returns the condition.
inline bool WaitUntil(const std::function<bool()>& condition) {
    QDeadlineTimer deadline(WaitMilliseconds);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Once a modal widget of type T is up (a message box or dialog that the code under test runs),
// acts on it as a person would. One that never comes fails the test; one the action leaves open
// is closed, so that the test cannot hang.
template <typename T>
void WhenModal(std::function<void(T*)> action) {
    auto* poll = new QTimer;
    auto started = std::make_shared<QDeadlineTimer>(WaitMilliseconds);
    QObject::connect(poll, &QTimer::timeout, [poll, started, action] {
        if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            action(modal);
            if (QApplication::activeModalWidget() == modal) {
                ADD_FAILURE() << "the modal widget stayed open";
                modal->close();
            }
        } else if (started->hasExpired()) {
            poll->stop();
            poll->deleteLater();
            ADD_FAILURE() << "no modal widget came up";
        }
    });
    poll->start(10);
}

class DesktopTest : public ::testing::Test {
  protected:
    static bool Started() { return DesktopStarted("test_qt"); }

    void SetUp() override {
        if (!Started()) GTEST_SKIP() << "no display could be opened";
        platform::user::InstallBackend(&platform::desktop::DesktopBackend());
        received().clear();
        handler() = nullptr;
        RegisterTestResources();
    }

    void TearDown() override {
        if (!Started()) return;
        handler() = nullptr;
        platform::user::ResetState(); // the windows go through the backend
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::user::InstallBackend(nullptr);
    }

    static HWND MakeWindow(int width = CW_USEDEFAULT, int height = CW_USEDEFAULT) {
        return CreateWindow(TestClass, Title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                            width, height, nullptr, nullptr, nullptr, nullptr);
    }

    // Shows the window and waits until the window system has it on screen.
    static QMainWindow* ShowOnScreen(HWND window, int command = SW_SHOW) {
        ShowWindow(window, command);
        QMainWindow* shown = QtWindow();
        EXPECT_TRUE(shown);
        if (shown) {
            EXPECT_TRUE(WaitUntil([&] { return shown->windowHandle()->isExposed(); }));
        }
        return shown;
    }

    // The Qt window that stands for our test window.
    static QMainWindow* QtWindow() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<QMainWindow*>(widget))
                if (window->windowTitle() == QLatin1String(Title)) return window;
        return nullptr;
    }
    static QWidget* ClientOf(QMainWindow* window) { return window->centralWidget(); }

    // Dispatches what is waiting, without waiting for more.
    static void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }

    static RECT ClientRect(HWND window) {
        RECT r;
        GetClientRect(window, &r);
        return r;
    }

    static std::vector<Received> MessagesOf(UINT message) {
        std::vector<Received> found;
        for (const Received& r : received())
            if (r.message == message) found.push_back(r);
        return found;
    }
};

// The widget's picture as 0x00RRGGBB pixels, comparable with a surface's.
inline platform::Pixel GrabbedPixel(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFFu;
}

// Every pixel of the surface is at the same place in the image.
inline bool ShowsOneToOne(const QImage& image, const platform::Surface& surface) {
    if (image.width() < surface.width || image.height() < surface.height) return false;
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x)
            if (GrabbedPixel(image, x, y) != surface.At(x, y)) return false;
    return true;
}

} // namespace desktop_test

inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline void PrintTo(const RECT& r, std::ostream* os) {
    *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
