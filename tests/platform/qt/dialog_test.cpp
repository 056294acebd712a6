// Dialogs built from templates as real Qt dialogs: their widgets, their keyboard, and the same
// outcome as the headless dialog for the same things done.
#include "desktop_fixture.h"
#include "platform/headless/headless.h"

#include <cmath>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace desktop_test {
namespace {

using platform::headless::DialogDriver;
using platform::user::ControlKind;

// The ids tie the template to PickProc and to the headless scripts. The Qt side never sees them
// and finds its widgets by kind and position.
constexpr int NameLabel = 100, NameEdit = 101, FilesLabel = 106, Files = 102, Picture = 104;
constexpr int NameLimit = 8;
constexpr const char* TestDialog = "DesktopTestDialog";

// DialogBox later looks the template up by the name TestDialog, so this has to run before any test
// opens the dialog.
void RegisterTestDialog() {
    platform::user::DialogTemplate t;
    t.caption = "Pick";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.rect = {10, 20, 150, 110};
    t.fontName = "System";
    t.fontSize = 10;
    // The order matters in three ways: it is the tab order, it gives the labels the positions 0 to
    // 4 that the tests ask for, and it puts each label with a letter ahead of the control that its
    // letter should reach.
    t.controls = {
        {NameLabel, ControlKind::LeftText, "File&name:", 0, {6, 6, 40, 10}},
        {-1, ControlKind::LeftText, "Directory:", 0, {6, 94, 40, 10}}, // -1: statics that
        {-1, ControlKind::LeftText, "drawings", 0, {50, 94, 40, 10}},  // keep their texts
        {NameEdit, ControlKind::Edit, "", WS_TABSTOP | WS_BORDER, {50, 6, 90, 12}},
        {FilesLabel, ControlKind::LeftText, "&Files:", 0, {6, 22, 40, 10}},
        {Files, ControlKind::ListBox, "", LBS_SORT | WS_VSCROLL | WS_TABSTOP, {6, 34, 60, 60}},
        {IDOK, ControlKind::DefaultPushButton, "OK", WS_TABSTOP, {100, 34, 40, 14}},
        {IDCANCEL, ControlKind::PushButton, "Cancel", WS_TABSTOP, {100, 52, 40, 14}},
        {Picture, ControlKind::Icon, TestIcon, 0, {100, 72, 17, 17}},
    };
    platform::user::RegisterDialogResource(TestDialog, t);
}

// PickProc is a plain callback with nowhere to return a name, so it leaves it here. Run clears it
// before each dialog and copies it afterwards.
std::string chosen;

// Asks for the length first, sizes the string to it, then lets LB_GETTEXT write into it; the
// closing null falls on the string's own terminator. An item must be selected, which holds for the
// callers since they answer LBN_SELCHANGE and LBN_DBLCLK.
std::string SelectedFile(HWND dialog) {
    LRESULT index = SendDlgItemMessage(dialog, Files, LB_GETCURSEL, 0, 0);
    std::string text(
        std::size_t(SendDlgItemMessage(dialog, Files, LB_GETTEXTLEN, WPARAM(index), 0)), '\0');
    SendDlgItemMessage(dialog, Files, LB_GETTEXT, WPARAM(index), LPARAM(text.data()));
    return text;
}

// A small file dialog: a selected file's name goes into the edit field; OK takes the field,
// a double-click the file.
BOOL PickProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        SendDlgItemMessage(dialog, NameEdit, EM_LIMITTEXT, NameLimit, 0);
        SetDlgItemText(dialog, NameEdit, "*.dxf");
        // Added out of order and in mixed case, so that a sorted list can only come from LBS_SORT.
        for (const char* file : {"b.dxf", "A.dxf", "c.dxf", "[sub]"})
            SendDlgItemMessage(dialog, Files, LB_ADDSTRING, 0, LPARAM(file));
        // TRUE leaves the first focus to the dialog, which gives it to the first tab stop, the
        // edit field.
        return TRUE;
    }
    // FALSE passes every other message on to the dialog's default handling.
    if (message != WM_COMMAND) return FALSE;
    // WM_COMMAND packs the control's id in the low word and its notification in the high word.
    int id = LOWORD(DWORD(wParam)), notification = HIWORD(DWORD(wParam));
    if (id == IDOK) {
        char name[80];
        GetDlgItemText(dialog, NameEdit, name, sizeof name);
        chosen = name;
        EndDialog(dialog, IDOK);
    } else if (id == IDCANCEL) {
        // The name stays empty, as Run left it, so a cancelled dialog compares equal to {IDCANCEL,
        // ""}.
        EndDialog(dialog, IDCANCEL);
    } else if (id == Files && notification == LBN_SELCHANGE) {
        SetDlgItemText(dialog, NameEdit, SelectedFile(dialog).c_str());
    } else if (id == Files && notification == LBN_DBLCLK && SelectedFile(dialog) == "[sub]") {
        // Into the directory: the list is filled anew while its double-click is handled.
        SendDlgItemMessage(dialog, Files, LB_RESETCONTENT, 0, 0);
        for (const char* file : {"e.dxf", "d.dxf"})
            SendDlgItemMessage(dialog, Files, LB_ADDSTRING, 0, LPARAM(file));
    } else if (id == Files && notification == LBN_DBLCLK) {
        // Reached only for names other than "[sub]", because the branch for the directory is
        // tested first. The name comes from the list, not from the edit field.
        chosen = SelectedFile(dialog);
        EndDialog(dialog, IDOK);
    }
    return TRUE;
}

// What a dialog leaves behind, whichever backend ran it; the defaulted comparison covers both the
// result and the name.
struct Outcome {
    int result = 0;
    std::string chosen;
    bool operator==(const Outcome&) const = default;
};
// GoogleTest finds this by argument lookup and prints a failed comparison in the form 1 "house"
// instead of raw bytes.
void PrintTo(const Outcome& o, std::ostream* os) {
    *os << o.result << " \"" << o.chosen << "\"";
}

// Counts only the dialog's own children, so widgets nested inside another control do not shift the
// index. An index past the end gives null, which the callers can assert on.
template <typename T>
T* Widget(QDialog* dialog, int index) {
    QList<T*> all = dialog->findChildren<T*>(QString(), Qt::FindDirectChildrenOnly);
    return index < all.size() ? all[index] : nullptr;
}
QLineEdit* Edit(QDialog* d) {
    return Widget<QLineEdit>(d, 0);
}
QListWidget* List(QDialog* d) {
    return Widget<QListWidget>(d, 0);
}
QPushButton* Button(QDialog* d, const char* text) {
    for (QPushButton* button : d->findChildren<QPushButton*>())
        if (button->text() == QLatin1String(text)) return button;
    return nullptr;
}
// The point is in the viewport's coordinates, so clicks must be sent to list->viewport(), not to
// the list. A name that is not in the list gives the point (0, 0).
QPoint ItemCentre(QListWidget* list, const char* text) {
    QList<QListWidgetItem*> found = list->findItems(QLatin1String(text), Qt::MatchExactly);
    return found.isEmpty() ? QPoint() : list->visualItemRect(found[0]).center();
}

class DesktopDialogs : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked here
        // before any window is made.
        if (IsSkipped()) return;
        RegisterTestDialog();
        owner = MakeWindow();
        ownerWindow = ShowOnScreen(owner);
        chosen.clear();
    }

    // DialogBox blocks until PickProc ends the dialog, so whatever acts on it must be arranged
    // beforehand: a queued script or a WhenModal callback.
    Outcome Run() {
        chosen.clear();
        int result = DialogBox(nullptr, TestDialog, owner, PickProc);
        return {result, chosen};
    }

    // The same dialog as the headless backend runs it with a script.
    Outcome RunHeadless(platform::headless::DialogScript script) {
        platform::headless::Install();
        platform::headless::QueueDialogScript(std::move(script));
        Outcome outcome = Run();
        // Back to the desktop backend, or the next RunDesktop would open no Qt dialog.
        platform::user::InstallBackend(&platform::desktop::DesktopBackend());
        return outcome;
    }

    // Acts on the dialog once it is up and active, as a person at the keyboard would.
    Outcome RunDesktop(std::function<void(QDialog*)> act) {
        WhenModal<QDialog>([act](QDialog* dialog) {
            // An expectation, not an assertion: act must still run after a failure, since it is
            // what closes the dialog and lets Run return.
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            act(dialog);
        });
        return Run();
    }

    HWND owner;
    QMainWindow* ownerWindow = nullptr;
};

// The checks sit in a callback that runs while Run, at the end, is blocked in DialogBox. The Esc
// that closes the dialog is therefore the callback's last step.
TEST_F(DesktopDialogs, AreBuiltFromTheTemplateInUnitsOfTheSystemFont) {
    WhenModal<QDialog>([&](QDialog* dialog) {
        QFontMetrics metrics(dialog->font());
        double letters =
            metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        // The base width is the mean width of the 52 letters, rounded. A unit is a quarter of it
        // across and an eighth of the font height down: with a base of 8 by 16, the template's 150
        // by 110 units make 300 by 220 pixels.
        int baseWidth = int(std::lround(letters / 52)), baseHeight = metrics.height();
        auto across = [&](int units) { return units * baseWidth / 4; };
        auto down = [&](int units) { return units * baseHeight / 8; };

        EXPECT_EQ(dialog->windowTitle(), "Pick");
        EXPECT_EQ(dialog->size(), QSize(across(150), down(110)));
        QPoint ownerOrigin = ClientOf(ownerWindow)->mapToGlobal(QPoint(0, 0));
        // The template's position counts from the owner's client area, below its menu bar, not
        // from the frame's corner.
        EXPECT_EQ(dialog->pos(), ownerOrigin + QPoint(across(10), down(20)));

        QLineEdit* edit = Edit(dialog);
        ASSERT_TRUE(edit);
        // Both edges are converted and then subtracted, which can differ by a pixel from
        // converting the width. With a base width of 7, the edges 50 and 140 become 87 and 245, so
        // 158 wide, while 90 units alone would give 157.
        EXPECT_EQ(edit->geometry(),
                  QRect(across(50), down(6), across(140) - across(50), down(18) - down(6)));
        EXPECT_EQ(edit->text(), "*.dxf");
        EXPECT_EQ(edit->maxLength(), NameLimit);
        QLabel* label = Widget<QLabel>(dialog, 0);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), "File&name:");
        // The two plain statics between this label and the edit field in the template must not
        // become its buddy.
        EXPECT_EQ(label->buddy(), edit);
        EXPECT_EQ(Widget<QLabel>(dialog, 1)->text(), "Directory:");
        EXPECT_EQ(Widget<QLabel>(dialog, 2)->text(), "drawings");
        EXPECT_EQ(Widget<QLabel>(dialog, 3)->buddy(), List(dialog));

        QListWidget* list = List(dialog);
        ASSERT_TRUE(list);
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        // Case is ignored, and "[" comes after the letters, as it does when they are compared as
        // capitals.
        EXPECT_EQ(items, (QStringList{"A.dxf", "b.dxf", "c.dxf", "[sub]"}));
        EXPECT_TRUE(Button(dialog, "OK")->isDefault());
        EXPECT_FALSE(Button(dialog, "Cancel")->isDefault());

        QLabel* picture = Widget<QLabel>(dialog, 4);
        ASSERT_TRUE(picture);
        QImage icon = picture->pixmap().toImage();
        // The picture keeps its own pixel size, whatever the template's 17 by 17 units come to.
        EXPECT_EQ(icon.size(), QSize(32, 32));
        EXPECT_EQ(GrabbedPixel(icon, 0, 0), platform::PixelFromColour(IconColour));

        // Tab goes round the tab stops in template order, starting at the first.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        // The first focus may come a moment after the window is active, on a busy machine.
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; },
                                    WaitMilliseconds));
        // The edit field stands at both ends to show that Tab wraps round after Cancel.
        std::vector<QWidget*> order{edit, list, Button(dialog, "OK"), Button(dialog, "Cancel"),
                                    edit};
        for (QWidget* expected : order) {
            EXPECT_EQ(QApplication::focusWidget(), expected);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(Run(), (Outcome{IDCANCEL, ""}));
}

TEST_F(DesktopDialogs, GiveWhatTheHeadlessDialogGivesForTheSameActions) {
    // One action told twice, for the Qt widgets and for the headless driver, with the outcome both
    // must give.
    struct Case {
        const char* what;
        std::function<void(QDialog*)> person;
        platform::headless::DialogScript script;
        Outcome expected;
    };
    const Case cases[] = {
        {"a name typed, then Enter",
         [](QDialog* d) {
             // Typing then replaces "*.dxf" instead of adding to it.
             Edit(d)->selectAll();
             QTest::keyClicks(Edit(d), "house");
             QTest::keyClick(Edit(d), Qt::Key_Return);
         },
         [](DialogDriver& d) {
             d.Type(NameEdit, "house");
             d.Enter();
         },
         {IDOK, "house"}},
        {"a name typed past the limit, then OK clicked",
         [](QDialog* d) {
             Edit(d)->selectAll();
             // Eleven letters against a limit of eight: "ijk" is dropped.
             QTest::keyClicks(Edit(d), "abcdefghijk");
             QTest::mouseClick(Button(d, "OK"), Qt::LeftButton);
         },
         [](DialogDriver& d) {
             d.Type(NameEdit, "abcdefghijk");
             d.Press(IDOK);
         },
         {IDOK, "abcdefgh"}},
        {"a file clicked fills the field, then OK",
         [](QDialog* d) {
             QTest::mouseClick(List(d)->viewport(), Qt::LeftButton, {},
                               ItemCentre(List(d), "b.dxf"));
             EXPECT_EQ(Edit(d)->text(), "b.dxf"); // the program's change is shown
             QTest::mouseClick(Button(d, "OK"), Qt::LeftButton);
         },
         [](DialogDriver& d) {
             d.Select(Files, "b.dxf");
             d.Press(IDOK);
         },
         {IDOK, "b.dxf"}},
        {"a file double-clicked",
         [](QDialog* d) {
             // A double-click's first press is a click of its own.
             QPoint item = ItemCentre(List(d), "c.dxf");
             QTest::mouseClick(List(d)->viewport(), Qt::LeftButton, {}, item);
             QTest::mouseDClick(List(d)->viewport(), Qt::LeftButton, {}, item);
         },
         [](DialogDriver& d) { d.DoubleClick(Files, "c.dxf"); },
         {IDOK, "c.dxf"}},
        {"a directory double-clicked, then a file in it",
         [](QDialog* d) {
             QPoint directory = ItemCentre(List(d), "[sub]");
             QTest::mouseClick(List(d)->viewport(), Qt::LeftButton, {}, directory);
             QTest::mouseDClick(List(d)->viewport(), Qt::LeftButton, {}, directory);
             // Two names instead of four show that the list was refilled during the double-click.
             ASSERT_EQ(List(d)->count(), 2);
             // Looked up only now, since the item did not exist before the refill; sorted, it
             // stands below "d.dxf".
             QPoint file = ItemCentre(List(d), "e.dxf");
             QTest::mouseClick(List(d)->viewport(), Qt::LeftButton, {}, file);
             QTest::mouseDClick(List(d)->viewport(), Qt::LeftButton, {}, file);
         },
         [](DialogDriver& d) {
             d.DoubleClick(Files, "[sub]");
             d.DoubleClick(Files, "e.dxf");
         },
         {IDOK, "e.dxf"}},
        {"Alt and the label's letter, typing, Enter",
         [](QDialog* d) {
             // Focus starts away from the edit field, so that only Alt+N can bring it there.
             List(d)->setFocus();
             QTest::keyClick(d, Qt::Key_N, Qt::AltModifier);
             EXPECT_EQ(QApplication::focusWidget(), Edit(d));
             QTest::keyClicks(QApplication::focusWidget(), "x"); // the field was selected
             // The keypad's Enter is a separate key in Qt and must press the default button as
             // Return does.
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
         },
         [](DialogDriver& d) {
             d.Type(NameEdit, "x");
             d.Enter();
         },
         {IDOK, "x"}},
        {"Esc",
         [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); },
         [](DialogDriver& d) { d.Escape(); },
         {IDCANCEL, ""}},
        {"the frame's close button",
         [](QDialog* d) { d->close(); },
         [](DialogDriver& d) { d.Close(); },
         {IDCANCEL, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome headless = RunHeadless(c.script);
        // Checked against the fixed outcome first, so that two backends agreeing on a wrong answer
        // still fail.
        EXPECT_EQ(headless, c.expected);
        EXPECT_EQ(RunDesktop(c.person), headless);
    }
}

} // namespace
} // namespace desktop_test
