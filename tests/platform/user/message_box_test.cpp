/*
 * Checks what MessageBox returns when nobody is there to click, and what the headless backend
 * records of it. An answer queued beforehand is used up by one box; without one, the box returns
 * its default button.
 */
#include "user_fixture.h"

namespace user_test {
namespace {

using MessageBoxes = UserTest;

TEST_F(MessageBoxes, ReturnTheQueuedAnswerElseTheDefaultButton) {
    struct Case {
        UINT type;
        int queued; // 0: none
        int expected;
    };
    // MB_DEFBUTTON2 makes No the default of Yes and No, and MB_DEFBUTTON3 makes Cancel the default
    // of three. The queued IDNO meets a box whose default is Yes, so it must have come from the
    // queue.
    const Case cases[] = {
        {MB_OK | MB_ICONHAND, 0, IDOK},           {MB_YESNO | MB_ICONQUESTION, 0, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, 0, IDNO},      {MB_YESNOCANCEL | MB_DEFBUTTON3, 0, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDNO, IDNO}, {MB_OKCANCEL, IDCANCEL, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", queued " << c.queued);
        if (c.queued) platform::headless::QueueMessageBoxAnswer(c.queued);
        EXPECT_EQ(MessageBox(nullptr, "text", "caption", c.type), c.expected);
    }
}

TEST_F(MessageBoxes, EveryBoxIsLoggedAndCanBeEchoed) {
    HWND owner = MakeWindow();
    platform::headless::SetMessageBoxEcho(true);
    platform::headless::QueueMessageBoxAnswer(IDNO);
    testing::internal::CaptureStderr();
    MessageBox(owner, "OverWrite ?", "File already exists.", MB_YESNO | MB_ICONQUESTION);
    MessageBox(owner, "Memory Overflow", "", MB_ICONHAND);
    MessageBox(owner, "Oops", nullptr, MB_OK);
    // An empty caption is left out of the echo, while a null one becomes "Error".
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "File already exists.: OverWrite ?\nMemory Overflow\nError: Oops\n");

    const auto& log = platform::headless::MessageBoxes();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].owner, owner);
    EXPECT_EQ(log[0].text, "OverWrite ?");
    EXPECT_EQ(log[0].caption, "File already exists.");
    EXPECT_EQ(log[0].style, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(log[0].answer, IDNO);
    EXPECT_EQ(log[1].caption, "");
    // The queued IDNO went to the first box, so this one falls back to its only button.
    EXPECT_EQ(log[1].answer, IDOK);
}

} // namespace
} // namespace user_test
