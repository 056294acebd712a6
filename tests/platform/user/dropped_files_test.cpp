// Files dropped on a window reach it as WM_DROPFILES only when it accepts them, and the drop
// holds their paths in order.
#include "user_fixture.h"

#include <string>
#include <vector>

namespace user_test {
namespace {

using DroppedFiles = UserTest;

// The drops the window got, each as its paths; every drop freed.
std::vector<std::vector<std::string>> DropsTo(HWND window) {
    // Frees the drops it reads but leaves their messages in received(), so a second call would
    // meet stale handles. Clear received() before asking again.
    std::vector<std::vector<std::string>> drops;
    for (const Received& r : received()) {
        if (r.window != window || r.message != WM_DROPFILES) continue;
        HDROP drop(std::uint32_t(r.wParam));
        std::vector<std::string>& paths = drops.emplace_back();
        // With this special index DragQueryFile returns the number of files instead of a path.
        for (UINT i = 0; i < DragQueryFile(drop, DragQueryFileCount, nullptr, 0); ++i) {
            // Without a buffer the call returns the path's length, not counting the terminating
            // null; the next call therefore offers one byte more.
            std::string path(DragQueryFile(drop, i, nullptr, 0), '\0');
            EXPECT_EQ(DragQueryFile(drop, i, path.data(), UINT(path.size() + 1)), path.size());
            paths.push_back(path);
        }
        DragFinish(drop);
        EXPECT_EQ(DragQueryFile(drop, DragQueryFileCount, nullptr, 0), 0u) << "freed";
    }
    return drops;
}

// Runs the queue dry so that the window has handled the drop on return. PeekMessage is used
// because GetMessage would close the window once the input ran out.
void Drop(HWND window, std::vector<std::string> files) {
    platform::headless::QueueDroppedFiles(window, std::move(files));
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
}

TEST_F(DroppedFiles, ReachOnlyAWindowThatAcceptsThemInOrder) {
    HWND window = MakeWindow();
    Drop(window, {"/tmp/a.dxf"});
    EXPECT_TRUE(DropsTo(window).empty());

    DragAcceptFiles(window, TRUE);
    Drop(window, {"/tmp/a.dxf", "/home/me/b c.WMF"});
    Drop(window, {});
    // One entry only: the drop without files made no message.
    EXPECT_EQ(DropsTo(window),
              (std::vector<std::vector<std::string>>{{"/tmp/a.dxf", "/home/me/b c.WMF"}}));

    // Otherwise the drop already freed would still be found, as an entry without paths.
    received().clear();
    DragAcceptFiles(window, FALSE);
    Drop(window, {"/tmp/a.dxf"});
    EXPECT_TRUE(DropsTo(window).empty());
}

TEST_F(DroppedFiles, APathIsCutToTheBuffer) {
    HWND window = MakeWindow();
    DragAcceptFiles(window, TRUE);
    Drop(window, {"/tmp/house.dxf"});
    ASSERT_EQ(received().back().message, WM_DROPFILES);
    HDROP drop(std::uint32_t(received().back().wParam));
    char buffer[5] = "xxxx";
    // Five bytes hold four characters and the null, and the result counts the characters copied,
    // not the path's full 14.
    EXPECT_EQ(DragQueryFile(drop, 0, buffer, sizeof buffer), 4u);
    EXPECT_STREQ(buffer, "/tmp");
    EXPECT_EQ(DragQueryFile(drop, 1, buffer, sizeof buffer), 0u);
    DragFinish(drop);
}

} // namespace
} // namespace user_test
