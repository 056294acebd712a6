// The dialog object: a modal dialog from a named template, owned by its parent window.
#include "classlib_fixture.h"
#include "platform/classlib/dialog.h"
#include "platform/user/resources.h"

#include <functional>

namespace classlib_test {
namespace {

using namespace platform::user;
using platform::headless::DialogDriver;

constexpr int AnswerButton = 5;
constexpr int Answer = 42;

// Each SetUp registers the template again, so it is there after the reset of the headless
// platform. The default push button IDOK is what the Enter case relies on, and the "42" button has
// no meaning to TDialog, so only TAnswerDialog can end with it.
void RegisterTestBox() {
    DialogTemplate t;
    t.caption = "Test box";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.rect = {10, 10, 100, 60};
    t.controls = {
        {IDOK, ControlKind::DefaultPushButton, "OK", WS_TABSTOP, {5, 40, 30, 14}},
        {IDCANCEL, ControlKind::PushButton, "Cancel", WS_TABSTOP, {40, 40, 30, 14}},
        {AnswerButton, ControlKind::PushButton, "42", WS_TABSTOP, {75, 40, 20, 14}},
    };
    RegisterDialogResource("TESTBOX", t);
}

class TAnswerDialog : public TDialog {
  public:
    TAnswerDialog(TWindow* parent, const char* name) : TDialog(parent, name) {}
    bool setUpWithControls = false;

  protected:
    // Runs while Execute is starting the dialog. The flag turns true only if the button can
    // already be found by its number, which shows that the controls exist before the hook is
    // called.
    void SetupWindow() override { setUpWithControls = bool(GetDlgItem(Handle(), AnswerButton)); }
    // Only the answer button is handled here. The rest must go on to TDialog, since the OK,
    // Cancel, Enter and Esc cases count on its handling.
    void ControlCommand(int id, WORD notification) override {
        if (id == AnswerButton)
            End(Answer);
        else
            TDialog::ControlCommand(id, notification);
    }
};

class DialogObjectTest : public ClasslibTest {
  protected:
    void SetUp() override {
        // The base comes first because it resets the headless platform; a template or window made
        // earlier would meet that reset.
        ClasslibTest::SetUp();
        RegisterTestBox();
        ASSERT_TRUE(parent.Create());
    }
    TWindow parent{nullptr, "Parent"};
};

TEST_F(DialogObjectTest, ExecuteReturnsHowTheDialogEnded) {
    struct Case {
        const char* how;
        std::function<void(DialogDriver&)> act;
        int result;
    };
    const Case cases[] = {
        {"OK", [](DialogDriver& d) { d.Press(IDOK); }, IDOK},
        {"Enter", [](DialogDriver& d) { d.Enter(); }, IDOK},
        {"Cancel", [](DialogDriver& d) { d.Press(IDCANCEL); }, IDCANCEL},
        {"Esc", [](DialogDriver& d) { d.Escape(); }, IDCANCEL},
        {"Close", [](DialogDriver& d) { d.Close(); }, IDCANCEL},
        {"a button of its own", [](DialogDriver& d) { d.Press(AnswerButton); }, Answer},
    };
    for (const Case& c : cases) {
        HWND owner;
        // Queued before Execute, which returns only when the dialog has ended. The script holds
        // owner and c by reference, and both outlive the call.
        platform::headless::QueueDialogScript([&](DialogDriver& d) {
            owner = d.Owner();
            c.act(d);
        });
        TAnswerDialog dialog(&parent, "TestBox"); // names ignore case
        EXPECT_EQ(dialog.Execute(), c.result) << c.how;
        EXPECT_TRUE(dialog.setUpWithControls) << c.how;
        EXPECT_EQ(owner, parent.Handle()) << c.how;
    }
}

TEST_F(DialogObjectTest, AMissingTemplateGivesMinusOne) {
    EXPECT_EQ(TDialog(&parent, "NOSUCHBOX").Execute(), -1);
    // With no dialog opened, the -1 can only come from the failed lookup and not from a dialog
    // that ended with that value.
    EXPECT_TRUE(platform::headless::Dialogs().empty());
}

} // namespace
} // namespace classlib_test
