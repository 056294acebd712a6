// The main window on the desktop: its title, icon and menu bar, the About box, and the two ways
// the program ends.
#include "app/settings.h"
#include "desktop_app_fixture.h"

#include <cstdlib>
#include <QLabel>
#include <vector>

namespace desktop_app_test {
namespace {

// One line an entry: "'text'", a pop-up's items indented below it.
std::vector<std::string> Dump(const QList<QAction*>& actions, const std::string& indent = "") {
    std::vector<std::string> lines;
    for (QAction* action : actions) {
        // The quotes make blanks visible, as in ' DXF' and the entry ' '.
        lines.push_back(indent + "'" + action->text().toStdString() + "'");
        // A pop-up's items follow their entry at once, two blanks deeper, so comparing the whole
        // list also catches a changed order or an extra item.
        if (action->menu())
            for (const std::string& item : Dump(action->menu()->actions(), indent + "  "))
                lines.push_back(item);
    }
    return lines;
}

// The program's icon "ICONE" as the resources hold it.
Surface ProgramIcon() {
    // Without the resource the surface is empty, and DifferingPixels finds no difference from an
    // empty surface. The caller therefore checks the width first.
    const platform::user::IconImage* icon = platform::user::FindIconResource("ICONE");
    return icon ? platform::user::IconSurface(*icon) : Surface();
}

TEST_F(DesktopApp, StartsAsTheLumivexWindowWithItsIconAndMenuBar) {
    EXPECT_TRUE(window_->isVisible());
    EXPECT_FALSE(window_->isMaximized()) << "only the drawing commands maximise";
    EXPECT_EQ(Dump(window_->menuBar()->actions()), (std::vector<std::string>{
                                                       "'Draw'",
                                                       "  ' DXF'",
                                                       "  'MetaFile'",
                                                       "  'Fit to Drawing'",
                                                       "'Transfer'",
                                                       "  'ClipBoard'",
                                                       "  'DXF ==> MetaFile'",
                                                       "  'DXF ==> SVG'",
                                                       "  'Portable MetaFile'",
                                                       "'About...'",
                                                       "'Quit'",
                                                       "' '",
                                                   }));
    Surface icon = ProgramIcon();
    ASSERT_EQ(icon.width, platform::user::IconImage::Size);
    // Asked for at the icon's own width, so that its pixels can be compared one for one, without
    // scaling.
    QImage shown = window_->windowIcon().pixmap(icon.width).toImage();
    EXPECT_EQ(DifferingPixels(shown, icon), 0);
}

// Null when the entry, its pop-up or the item is not there. The item belongs to one window, so it
// has to be looked up again after a restart.
QAction* FitItem(QMainWindow* window) {
    QAction* draw = ActionNamed(window->menuBar()->actions(), "Draw");
    return draw && draw->menu() ? ActionNamed(draw->menu()->actions(), "Fit to Drawing") : nullptr;
}

TEST_F(DesktopApp, FitToDrawingShowsItsCheckMarkWhileOn) {
    QAction* fit = FitItem(window_);
    ASSERT_TRUE(fit);
    EXPECT_FALSE(fit->isChecked());
    // Each choice flips the setting: the first turns it on, the second off. The menu's mark and
    // the window's field must agree after both.
    for (bool on : {true, false}) {
        Choose("Draw", "Fit to Drawing");
        EXPECT_EQ(fit->isChecked(), on);
        EXPECT_EQ(app_->ViewerWindow()->FitToDrawing, on);
    }
}

// As the program starts: with the settings file of the config folder (the fixture's scratch one).
TEST_F(DesktopApp, FitToDrawingChosenBeforeIsCheckedAtTheNextStart) {
    // The first round expects the item unchecked and turns it on; the second expects it checked,
    // which only the settings file can have carried over, and turns it off.
    for (bool on : {true, false}) {
        app_.reset();
        // QtWindow takes the first window with the program's title, so the old one must really be
        // deleted before the new one is looked for.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Pump stops at a WM_QUIT but takes it off the queue. Left there, it would end the Pump
        // inside the next Choose before the messages behind it.
        Pump(); // the WM_QUIT of the window gone
        // The fixture starts the program without a settings path; here it is given one, so that
        // the choice outlives the application object.
        app_ = std::make_unique<TViewerApp>(SettingsFilePath());
        ASSERT_TRUE(app_->InitMainWindow(SW_SHOWNORMAL));
        window_ = QtWindow();
        ASSERT_TRUE(window_ && FitItem(window_));
        EXPECT_NE(FitItem(window_)->isChecked(), on) << "as the last start left it";
        Choose("Draw", "Fit to Drawing");
        EXPECT_EQ(FitItem(window_)->isChecked(), on);
    }
}

TEST_F(DesktopApp, TheBlankItemDoesNothing) {
    // A copy, since Pixels returns a reference to the window's live surface, which would change
    // along with any drawing.
    Surface before = Pixels();
    Choose(" ");
    EXPECT_FALSE(QApplication::activeModalWidget());
    EXPECT_FALSE(window_->isMaximized());
    EXPECT_EQ(DifferingPixels(Client()->grab().toImage(), before), 0);
}

// OK, Esc and the frame's Close each end the About box.
TEST_F(DesktopApp, AboutShowsItsTextIconAndButtonAndCloses) {
    struct Case {
        const char* how;
        std::function<void(QDialog*)> close;
    };
    const Case cases[] = {
        {"OK", [](QDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>(), Qt::LeftButton); }},
        {"Esc", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"Close", [](QDialog* d) { d->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The checks on the box run in a callback. Were no box to open, none of them would run and
        // the test would pass, but for this flag.
        bool seen = false;
        // Set up before the command is chosen, because Choose returns only after the modal box has
        // been closed, and it is this callback that closes it.
        WhenModal<QDialog>([&](QDialog* dialog) {
            seen = true;
            EXPECT_EQ(dialog->windowTitle(), "About ...");
            EXPECT_EQ(dialog->parentWidget(), window_);
            QStringList texts;
            Surface icon = ProgramIcon();
            int icons = 0;
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                // A label with a picture counts as the icon, one without as text; the box must
                // have exactly one of each.
                if (label->pixmap().isNull()) {
                    texts << label->text();
                } else {
                    ++icons;
                    EXPECT_EQ(DifferingPixels(label->pixmap().toImage(), icon), 0);
                }
            }
            EXPECT_EQ(texts, QStringList{"Lumivex "});
            EXPECT_EQ(icons, 1);
            QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
            ASSERT_EQ(buttons.size(), 1);
            EXPECT_EQ(buttons[0]->text(), "&OK");
            // The box has to be active before it is closed, so that the Esc key press reaches it.
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            c.close(dialog);
        });
        Choose("About...");
        EXPECT_TRUE(seen);
        EXPECT_FALSE(QApplication::activeModalWidget());
        EXPECT_TRUE(IsWindow(Hwnd()));
    }
}

TEST_F(DesktopApp, ClosingTheWindowEndsTheMessageLoopWithZero) {
    // Only queued here: the close happens once MessageLoop, which blocks until the program ends,
    // serves Qt's events.
    QTimer::singleShot(0, window_, [this] { window_->close(); }); // the frame's close button
    EXPECT_EQ(app_->MessageLoop(), 0);
    EXPECT_FALSE(IsWindow(Hwnd()));
}

TEST_F(DesktopApp, QuitEndsTheProcessWithZeroAtOnceAlsoAfterADrawing) {
    // In this style the child starts the test program afresh and goes through SetUp again, instead
    // of carrying on from a fork of a process with threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // Qt runs threads of its own
    // The exit code tells how it went: 0 when Quit ended the process, 1 when Choose came back, 2
    // when the time ran out. The timer starts after the drawing, so the drawing's own time does
    // not count.
    auto drawThenQuit = [this] {
        DrawSample();
        // A question would wait for an answer forever: give up on it instead.
        QTimer::singleShot(desktop_test::WaitMilliseconds, [] { std::_Exit(2); });
        Choose("Quit");
        std::_Exit(1); // not reached while Quit works
    };
    EXPECT_EXIT(drawThenQuit(), testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace desktop_app_test
