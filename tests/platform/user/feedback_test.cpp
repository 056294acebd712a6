// The cursor, the mouse capture and the beep: what USER keeps and what the backend is told.
#include "user_fixture.h"

namespace user_test {
namespace {

using platform::user::CursorShape;
using Feedback = UserTest;

TEST_F(Feedback, SetCursorReturnsTheCursorItReplaced) {
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    ASSERT_TRUE(arrow && wait);
    EXPECT_NE(arrow, wait);
    EXPECT_FALSE(LoadCursor(nullptr, 1));

    HCURSOR previous = SetCursor(wait);
    EXPECT_EQ(previous, arrow); // the cursor starts as the arrow
    EXPECT_EQ(SetCursor(previous), wait);
    EXPECT_FALSE(SetCursor(HCURSOR(99u))); // not a cursor: nothing changes
    EXPECT_EQ(SetCursor(nullptr), arrow);
    EXPECT_EQ(
        platform::headless::CursorChanges(),
        (std::vector<CursorShape>{CursorShape::Wait, CursorShape::Arrow, CursorShape::Hidden}));
}

TEST_F(Feedback, CaptureReturnsThePreviousHolderAndGoesWithItsWindow) {
    HWND a = MakeWindow();
    HWND b = MakeWindow();
    EXPECT_FALSE(SetCapture(a));
    EXPECT_EQ(SetCapture(b), a);
    EXPECT_EQ(GetCapture(), b);
    ReleaseCapture();
    EXPECT_FALSE(GetCapture());
    ReleaseCapture(); // nothing held: nothing to tell
    SetCapture(a);
    DestroyWindow(a);
    EXPECT_FALSE(GetCapture());
    EXPECT_FALSE(SetCapture(a)); // a stale window cannot take it
    EXPECT_EQ(platform::headless::CaptureChanges(), (std::vector<HWND>{a, b, nullptr, a, nullptr}));
}

TEST_F(Feedback, BeepsAreLoggedWithTheirArgument) {
    MessageBeep(1000);
    MessageBeep(0);
    EXPECT_EQ(platform::headless::Beeps(), (std::vector<UINT>{1000, 0}));
}

} // namespace
} // namespace user_test
