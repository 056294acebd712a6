// The program itself on the desktop backend: the application started in a scratch folder that
// holds a copy of the sample drawing, its menu bar and dialogs used through their Qt widgets as
// a person would, and what came of it on screen.
#pragma once

#include "app/viewer_app.h"
#include "platform/classlib/file_dialog.h"
#include "platform/qt/desktop_backend.h"
#include "platform/user/internals.h"
#include "render/stroke_font.h"
#include "tests/platform/qt/desktop_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/variable_setting.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <string>

namespace desktop_app_test {

namespace fs = std::filesystem;
using desktop_test::GrabbedPixel;
using desktop_test::WaitUntil;
using desktop_test::WhenModal;
using platform::Surface;

constexpr const char* ProgramTitle = "Lumivex";
constexpr const char* SampleName = "house.dxf";
constexpr int ProgramMilliseconds = 30000; // for a program run as a subprocess

// Like WaitUntil, for what takes longer than Qt's own answers: runs Qt's events until the
// condition holds or the time is up; returns the condition.
inline bool WaitFor(const std::function<bool()>& condition, int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The menu bar's entries and a pop-up's items by their texts.
inline QAction* ActionNamed(const QList<QAction*>& actions, const QString& text) {
    for (QAction* action : actions)
        if (action->text() == text) return action;
    return nullptr;
}

// Pixels of the image, from origin on, that differ from the surface's (all of them when the
// image is too small to hold it there).
inline int DifferingPixels(const QImage& image, const Surface& surface, QPoint origin = {}) {
    if (image.width() < origin.x() + surface.width || image.height() < origin.y() + surface.height)
        return surface.width * surface.height;
    int differing = 0;
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x)
            if (GrabbedPixel(image, origin.x() + x, origin.y() + y) != surface.At(x, y))
                ++differing;
    return differing;
}

// Runs a program to its end while our own events are served (it may ask us for the clipboard).
struct ProgramResult {
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};
inline ProgramResult RunProgram(const QString& program, const QStringList& arguments,
                                int milliseconds = ProgramMilliseconds) {
    QProcess process;
    process.start(program, arguments);
    ProgramResult result;
    QDeadlineTimer deadline(milliseconds);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    result.finished = process.state() == QProcess::NotRunning;
    if (!result.finished) {
        process.kill();
        process.waitForFinished();
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    return result;
}

class DesktopApp : public ::testing::Test {
  protected:
    static bool Started() { return desktop_test::DesktopStarted("test_desktop_app"); }

    void SetUp() override {
        if (!Started()) GTEST_SKIP() << "no display could be opened";
        platform::user::InstallBackend(&platform::desktop::DesktopBackend());
        MakeScratchFolder();
        // The font that the build made, as lumivex-convert finds it beside itself.
        SetFontFallbackDirectories({LUMIVEX_BINARY_DIR});
        app_ = std::make_unique<TViewerApp>();
        ASSERT_TRUE(app_->InitMainWindow(SW_SHOWNORMAL));
        window_ = QtWindow();
        ASSERT_TRUE(window_);
        ASSERT_TRUE(WaitUntil([this] { return window_->windowHandle()->isExposed(); }));
        Pump();
    }

    void TearDown() override {
        if (!Started()) return;
        app_.reset();
        platform::user::ResetState();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::user::InstallBackend(nullptr);
        SetFontFallbackDirectories({});
        std::error_code ignored;
        fs::current_path(previous_, ignored);
        config_.reset();
        scratch_.reset();
    }

    // The Qt window of the program's main window.
    static QMainWindow* QtWindow() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<QMainWindow*>(widget))
                if (window->windowTitle() == QLatin1String(ProgramTitle)) return window;
        return nullptr;
    }
    QWidget* Client() const { return window_->centralWidget(); }
    HWND Hwnd() const { return app_->ViewerWindow()->Handle(); }
    const Surface& Pixels() const { return *platform::user::WindowPixels(Hwnd()); }

    // Dispatches what is waiting, until nothing is: a command runs to its end in here.
    static void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }

    // Chooses a menu bar entry, or an item of a pop-up of the bar, and lets the command run.
    void Choose(const QString& entry, const QString& item = QString()) {
        QAction* action = ActionNamed(window_->menuBar()->actions(), entry);
        ASSERT_TRUE(action) << entry.toStdString();
        if (!item.isEmpty()) {
            ASSERT_TRUE(action->menu()) << entry.toStdString();
            action = ActionNamed(action->menu()->actions(), item);
            ASSERT_TRUE(action) << item.toStdString();
        }
        action->trigger();
        Pump();
    }

    // " DXF" on the sample: its name typed into the file dialog, then Enter.
    void DrawSample() {
        WhenModal<QDialog>([](QDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), FileOpenCaption);
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            QLineEdit* name = dialog->findChild<QLineEdit*>();
            ASSERT_TRUE(name);
            name->selectAll();
            QTest::keyClicks(name, SampleName);
            QTest::keyClick(name, Qt::Key_Return);
        });
        Choose("Draw", " DXF");
    }

    fs::path folder_;
    std::unique_ptr<TViewerApp> app_;
    QMainWindow* window_ = nullptr;

  private:
    // The death test's child takes its parent's folder, where the sample is already.
    void MakeScratchFolder() {
        previous_ = fs::current_path();
        scratch_ = std::make_unique<test_support::TScratchFolder>("lvx-desktop");
        folder_ = scratch_->Path();
        fs::copy_file(fs::path(LUMIVEX_SOURCE_DIR) / "samples" / SampleName, folder_ / SampleName,
                      fs::copy_options::overwrite_existing);
        fs::current_path(folder_);
        // The person's settings are never read or written by a test, nor by the program it runs.
        config_.emplace("XDG_CONFIG_HOME", (folder_ / "config").string());
    }

    std::unique_ptr<test_support::TScratchFolder> scratch_;
    std::optional<test_support::TVariableSetting> config_;
    fs::path previous_;
};

} // namespace desktop_app_test
