/*
 * Checks the order in which GetMessage and PeekMessage hand out posted messages, quit, painting
 * and the backend's input, and what happens when the input ends. Tests queue input or post
 * messages, pump them, and compare what the window received. When input runs out GetMessage asks
 * the window to close, whereas PeekMessage just returns false.
 */
#include "user_fixture.h"

#include <algorithm>

namespace user_test {
namespace {

using MessageLoop = UserTest;

constexpr UINT Custom = 0x0400; // a message of the program's own

// Keeps order and repeats, so a test can compare an exact sequence without listing the other
// messages a window gets.
std::vector<UINT> Only(std::vector<UINT> messages, std::vector<UINT> kept) {
    std::erase_if(messages,
                  [&](UINT m) { return std::find(kept.begin(), kept.end(), m) == kept.end(); });
    return messages;
}

TEST_F(MessageLoop, MenuCommandsBecomeWmCommandAndTheEndOfInputClosesTheWindow) {
    HWND window = MakeWindow();
    ShowWindow(window, SW_SHOW);
    platform::headless::QueueMenuCommand(101); // to the main window
    platform::headless::QueueMenuCommand(window, 104);
    RunMessageLoop();

    // Painting comes before the commands, although both were queued before the loop began: input
    // is taken only when nothing else is waiting.
    EXPECT_EQ(Only(MessagesTo(window), {WM_PAINT, WM_COMMAND, WM_CLOSE, WM_DESTROY}),
              (std::vector<UINT>{WM_PAINT, WM_COMMAND, WM_COMMAND, WM_CLOSE, WM_DESTROY}));
    std::vector<WPARAM> commands;
    for (const Received& r : received())
        if (r.message == WM_COMMAND) {
            commands.push_back(r.wParam);
            EXPECT_EQ(r.lParam, 0);
        }
    EXPECT_EQ(commands, (std::vector<WPARAM>{101, 104}));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(MessageLoop, AWindowThatRefusesToCloseStillEndsTheLoop) {
    // Returning 0 stops WM_CLOSE from destroying the window; nullopt leaves a message to the usual
    // handling. With no input left, GetMessage then gives WM_QUIT with code 0 instead of waiting
    // for ever.
    handler() = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_CLOSE) return 0;
        return std::nullopt;
    };
    HWND window = MakeWindow();
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0))
        DispatchMessage(&msg);
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(MessageLoop, ACloseRequestClosesTheWindow) {
    HWND window = MakeWindow();
    platform::headless::QueueClose();
    RunMessageLoop();
    EXPECT_EQ(Only(MessagesTo(window), {WM_CLOSE, WM_DESTROY}),
              (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(MessageLoop, PostedMessagesComeFirstThenQuitThenPaint) {
    HWND window = MakeWindow();
    HWND other = MakeWindow();
    ShowWindow(window, SW_SHOW); // needs painting from now on
    // Asked for first, yet delivered only after both posted messages.
    PostQuitMessage(5);
    PostMessage(other, Custom, 0, 0);
    PostMessage(window, Custom + 1, 1, 2);

    MSG msg;
    // The window filter passes over the message for the other window, though it was posted
    // earlier; that one stays queued.
    ASSERT_TRUE(PeekMessage(&msg, window, 0, 0, PM_REMOVE)); // the window's own
    EXPECT_EQ(msg.message, Custom + 1);
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_EQ(msg.lParam, 2);
    // The range from Custom to Custom lets through that one message and holds back the pending
    // quit.
    ASSERT_TRUE(GetMessage(&msg, nullptr, Custom, Custom));
    EXPECT_EQ(msg.hwnd, other);
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, 5u);

    for (UINT remove : {PM_NOREMOVE, PM_REMOVE}) { // WM_PAINT stays until validated
        ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, remove));
        EXPECT_EQ(msg.message, UINT(WM_PAINT));
        EXPECT_EQ(msg.hwnd, window);
    }
    // Validating is what ends the painting; taking WM_PAINT with PM_REMOVE did not.
    ValidateRect(window, nullptr);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(IsWindow(window)); // PeekMessage never closes windows for want of input
}

// Input for a window that is gone makes no message; what came after it is still found.
TEST_F(MessageLoop, PeekMessageLooksPastInputThatMakesNoMessage) {
    // Otherwise destroying the second window would end the program's loop, and a WM_QUIT would
    // turn up among the messages peeked below.
    handler() = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_DESTROY) return 0; // no quit
        return std::nullopt;
    };
    HWND window = MakeWindow();
    HWND gone = MakeWindow();
    platform::headless::QueueUncover(gone, RECT{0, 0, 10, 10});
    platform::headless::QueueMenuCommand(gone, 101);
    platform::headless::QueueMenuCommand(window, 104);
    // Destroyed after its input was queued, so two entries now name a stale window. A single
    // PeekMessage must get past both to reach command 104.
    DestroyWindow(gone);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, window);
    EXPECT_EQ(msg.message, UINT(WM_COMMAND));
    EXPECT_EQ(msg.wParam, 104u);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

} // namespace
} // namespace user_test
