// Message boxes as real modal dialogs over the main window.
#include "desktop_fixture.h"
#include "window_manager.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace desktop_test {
namespace {

using DesktopMessageBoxes = DesktopTest;

// MessageBox blocks until the box is answered, so each case registers its checks and its answer
// with WhenModal first, and the returned id is compared once the box has closed.
TEST_F(DesktopMessageBoxes, ShowTheTypeAndReturnTheButtonChosen) {
    HWND owner = MakeWindow();
    QMainWindow* shown = ShowOnScreen(owner);
    ASSERT_TRUE(shown);
    using B = QMessageBox::StandardButton;
    struct Case {
        const char* text;
        const char* caption;
        UINT type;
        QMessageBox::Icon icon;
        QList<B> buttons;
        B byDefault;
        // With no button given the box is answered by Return, which shows that the default button
        // also works from the keyboard.
        std::optional<B> click; // else Enter
        int expected;
    };
    // The same Yes/No box is answered both ways. The last case makes the second button the
    // default, so Return must give IDNO, and its text holds tags that must appear as written.
    const Case cases[] = {
        {"Invalid File Structure",
         "ERROR",
         MB_OK | MB_ICONSTOP,
         QMessageBox::Critical,
         {B::Ok},
         B::Ok,
         B::Ok,
         IDOK},
        {"OverWrite ?",
         "File already exists.",
         MB_YESNO | MB_ICONQUESTION,
         QMessageBox::Question,
         {B::Yes, B::No},
         B::Yes,
         B::Yes,
         IDYES},
        {"OverWrite ?",
         "File already exists.",
         MB_YESNO | MB_ICONQUESTION,
         QMessageBox::Question,
         {B::Yes, B::No},
         B::Yes,
         B::No,
         IDNO},
        {"<b>not bold</b>",
         "",
         MB_YESNO | MB_DEFBUTTON2,
         QMessageBox::NoIcon,
         {B::Yes, B::No},
         B::No,
         std::nullopt,
         IDNO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            EXPECT_EQ(box->parentWidget(), shown);
            EXPECT_EQ(box->text(), QString::fromUtf8(c.text));
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            // Trimmed, so that a box with an empty caption may carry a title of blanks.
            EXPECT_EQ(box->windowTitle().trimmed(), QString::fromUtf8(c.caption));
            EXPECT_EQ(box->icon(), c.icon);
            QList<B> buttons;
            for (QAbstractButton* button : box->buttons())
                buttons << box->standardButton(button);
            // Qt lists the buttons in its own order, so both lists are sorted and only the set of
            // buttons is compared.
            std::sort(buttons.begin(), buttons.end());
            QList<B> expected = c.buttons;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(buttons, expected);
            EXPECT_EQ(box->defaultButton(), box->button(c.byDefault));
            if (c.click)
                box->button(*c.click)->click();
            else
                QTest::keyClick(box, Qt::Key_Return);
        });
        EXPECT_EQ(MessageBox(owner, c.text, c.caption, c.type), c.expected);
    }
}

// A caption shows whole in the window manager's title bar, and a box without one shows no title,
// not the program's name.
TEST_F(DesktopMessageBoxes, ShowTheirWholeCaptionOrNone) {
    HWND owner = MakeWindow();
    ASSERT_TRUE(ShowOnScreen(owner));
    for (const char* caption :
         {"File already exists.", "A caption far wider than the text and buttons below it", ""}) {
        SCOPED_TRACE(caption);
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            // The window manager has a title to show only once the box is really on screen.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
            QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
            titleFont.setBold(true);
            QFontMetrics title(titleFont);
            // Room for the caption in a bold title font, with an icon and two buttons beside it.
            EXPECT_GE(box->width(), title.horizontalAdvance(caption) + 3 * title.height());
            // The title is read back from the X server, not from Qt. Finding none is accepted only
            // where Qt does not run on xcb.
            if (std::optional<std::string> shown = WindowManagerTitle(std::uint32_t(box->winId())))
                EXPECT_EQ(QString::fromStdString(*shown).trimmed(), QString::fromUtf8(caption));
            else
                EXPECT_NE(QGuiApplication::platformName(), "xcb");
            // Any answer would do: this test only needs the box closed so that MessageBox returns.
            box->button(QMessageBox::Yes)->click();
        });
        MessageBox(owner, "OverWrite ?", caption, MB_YESNO | MB_ICONQUESTION);
    }
}

TEST_F(DesktopMessageBoxes, ShowTheArrowOverThemDuringARun) {
    HWND owner = MakeWindow();
    ASSERT_TRUE(ShowOnScreen(owner));
    // The cursor in place before is kept, to be put back at the end so that the wait cursor does
    // not reach later tests.
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    bool arrowInside = false;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        // An override cursor would cover the box as well, so the arrow shows only if there is none
        // while the box is open.
        arrowInside = !QGuiApplication::overrideCursor();
        box->button(QMessageBox::Ok)->click();
    });
    MessageBox(owner, "Invalid File Structure", "ERROR", MB_OK | MB_ICONSTOP);
    EXPECT_TRUE(arrowInside);
    // Once the box has closed, the wait cursor must be back, as the run goes on. The assertion
    // guards the pointer used next.
    ASSERT_TRUE(QGuiApplication::overrideCursor());
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    SetCursor(previous);
}

} // namespace
} // namespace desktop_test
