// A fresh headless session for each test, and a window class whose procedure records what it
// gets and lets a test answer messages itself.
#pragma once

#include "platform/headless/headless.h"
#include "platform/user/internals.h"
#include "platform/user/resources.h"
#include "platform/user/user.h"
#include "tests/support/recording_proc.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <vector>

namespace user_test {

using recording_proc::handler;
using recording_proc::Handler;
using recording_proc::received;
using recording_proc::Received;
using recording_proc::RecordingProc;

constexpr const char* RedrawClass = "TestRedrawWindow"; // CS_HREDRAW | CS_VREDRAW, a menu
constexpr const char* PlainClass = "TestPlainWindow";   // no class style, no menu
constexpr const char* TestMenu = "TestMenu";
// Must stay the colour of the GRAY_BRUSH given to both classes, because the painting tests compare
// erased pixels with it.
constexpr COLORREF ClassBrushColour = RGB(128, 128, 128); // the grey stock brush

inline void RegisterTestClasses() {
    using namespace platform::user;
    // Tests rely on these ids and positions: the bar holds a pop-up at 0, command 104 at 1 and a
    // blank title with command 0 at 2; the pop-up holds 101 and 102.
    RegisterMenuResource(
        TestMenu, MenuTemplate{{
                      MenuPopup("Draw", {MenuCommand(" DXF", 101), MenuCommand("MetaFile", 102)}),
                      MenuCommand("About...", 104),
                      MenuCommand(" ", 0),
                  }});
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.hbrBackground = HBRUSH(GetStockObject(GRAY_BRUSH));
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpszMenuName = TestMenu;
    windowClass.lpszClassName = RedrawClass;
    RegisterClass(&windowClass); // fails harmlessly when an earlier test registered it
    // The same structure is used again, so the plain class keeps the procedure, brush and cursor
    // set above and differs only in style, menu and name.
    windowClass.style = 0;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = PlainClass;
    RegisterClass(&windowClass);
}

class UserTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::headless::Install();
        platform::headless::Reset();
        // The log and the handler outlive a single test. They are emptied after the reset, so
        // nothing recorded up to then shows in the test.
        received().clear();
        handler() = nullptr;
        RegisterTestClasses();
    }
    void TearDown() override {
        // A handler may hold references to locals of the test body, which are gone by now, so it
        // is dropped before the reset can cause any message.
        handler() = nullptr;
        platform::headless::Reset();
    }

    // The window starts hidden, so tests of painting show it first. The param reaches WM_CREATE as
    // lpCreateParams.
    static HWND MakeWindow(const char* className = RedrawClass, int width = CW_USEDEFAULT,
                           int height = CW_USEDEFAULT, void* param = nullptr) {
        return CreateWindow(className, "Test", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                            width, height, nullptr, nullptr, nullptr, param);
    }

    // Keeps the order of arrival and covers what came since received() was last cleared.
    static std::vector<UINT> MessagesTo(HWND window) {
        std::vector<UINT> messages;
        for (const Received& r : received())
            if (r.window == window) messages.push_back(r.message);
        return messages;
    }

    // Ends when GetMessage returns zero, as it does for WM_QUIT, so something the test sets off
    // must post one.
    static void RunMessageLoop() {
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }

    static RECT ClientRect(HWND window) {
        RECT r;
        GetClientRect(window, &r);
        return r;
    }

    // Reads the window's own surface without a DC. The window must exist, and the result is a
    // Pixel, to be compared through PixelFromColour and not with a COLORREF.
    static platform::Pixel PixelAt(HWND window, int x, int y) {
        return platform::user::WindowPixels(window)->At(x, y);
    }
};

} // namespace user_test

// Stands outside user_test, beside RECT, because Google Test's comparison templates find it
// through the type of their arguments.
inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// Puts the stream back to decimal, or later numbers in the same failure message would come out in
// hexadecimal.
template <typename Tag>
void PrintTo(Handle<Tag> handle, std::ostream* os) {
    *os << "handle " << std::hex << handle.value << std::dec;
}
inline void PrintTo(const RECT& r, std::ostream* os) {
    *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
