// The headless screen's geometry, and Reset between tests.
#include "tests/platform/user/user_fixture.h"

namespace user_test {
namespace {

using namespace platform::headless;
using Headless = UserTest;

// The client area is the window less its frame, which here takes height only: the caption, and the
// menu bar where the class has a menu. Each case is checked at normal size, maximised, and back
// again.
TEST_F(Headless, WindowSizesFollowTheScreen) {
    const int captionAndMenu = CaptionHeight + MenuBarHeight;
    struct Case {
        const char* what;
        const char* className; // the redraw class has a menu, the plain one none
        DWORD style;
        int width, height;
        RECT normal, maximised;
    };
    // The default size comes out as three quarters of the 1024 by 768 screen, 768 by 576, before
    // the caption and menu bar are taken off.
    const Case cases[] = {
        {"default size, with menu",
         RedrawClass,
         WS_OVERLAPPEDWINDOW,
         CW_USEDEFAULT,
         CW_USEDEFAULT,
         {0, 0, 768, 576 - captionAndMenu},
         {0, 0, 1024, 768 - captionAndMenu}},
        {"given size, no menu",
         PlainClass,
         WS_OVERLAPPEDWINDOW,
         400,
         300,
         {0, 0, 400, 300 - CaptionHeight},
         {0, 0, 1024, 768 - CaptionHeight}},
        {"no caption, no menu",
         PlainClass,
         WS_POPUP,
         400,
         300,
         {0, 0, 400, 300},
         {0, 0, 1024, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND window = CreateWindow(c.className, "", c.style, 0, 0, c.width, c.height, nullptr,
                                   nullptr, nullptr, nullptr);
        EXPECT_EQ(ClientRect(window), c.normal);
        ShowWindow(window, SW_SHOWMAXIMIZED);
        EXPECT_EQ(ClientRect(window), c.maximised);
        // Going back must bring the size from before maximising, not one worked out from the
        // screen.
        ShowWindow(window, SW_SHOWNORMAL);
        EXPECT_EQ(ClientRect(window), c.normal);
    }

    SetMaximisedClientSize(640, 480); // exact, whatever the frame
    HWND window = MakeWindow();
    ShowWindow(window, SW_SHOWMAXIMIZED);
    EXPECT_EQ(ClientRect(window), (RECT{0, 0, 640, 480}));
    SetScreenSize(800, 600); // forgets the exact size
    // Shown maximised once more before comparing, so the expected size is again the screen less
    // the frame: 600 less caption and menu bar.
    ShowWindow(window, SW_SHOWMAXIMIZED);
    EXPECT_EQ(ClientRect(window), (RECT{0, 0, 800, 600 - captionAndMenu}));
}

TEST_F(Headless, ResetStartsAfresh) {
    HWND old = MakeWindow();
    SetScreenSize(300, 200);
    SetCapture(old);
    MessageBeep(0);
    MessageBox(old, "text", "", MB_OK);
    QueueMenuCommand(101);
    // Queued after the MessageBox above, so that call cannot use the answer up and it is still
    // waiting when Reset runs.
    QueueMessageBoxAnswer(IDNO);
    QueueDialogScript([](DialogDriver&) {});
    PostQuitMessage(3);

    Reset();
    EXPECT_FALSE(IsWindow(old));
    EXPECT_FALSE(platform::user::MainWindow());
    EXPECT_FALSE(GetCapture());
    EXPECT_TRUE(Beeps().empty() && MessageBoxes().empty() && CaptureChanges().empty());
    // IDNO was queued before, so a leftover answer would show here instead of IDYES.
    EXPECT_EQ(MessageBox(nullptr, "text", "", MB_YESNO), IDYES); // the queued answer is gone

    HWND window = MakeWindow();
    ShowWindow(window, SW_SHOWMAXIMIZED);
    EXPECT_EQ(ClientRect(window).right, DefaultScreenWidth);
    received().clear();
    RunMessageLoop(); // neither the quit request nor the queued command is left
    for (const Received& r : received())
        EXPECT_NE(r.message, UINT(WM_COMMAND));
    // A loop cut short by the old quit request would have left this window standing.
    EXPECT_FALSE(IsWindow(window));
}

} // namespace
} // namespace user_test
