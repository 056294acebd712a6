// The built program, run as a person starts it: with a display it opens its window there,
// without one it says so and ends.
#include "desktop_app_fixture.h"

#include <QProcessEnvironment>
#include <QStandardPaths>

namespace desktop_app_test {
namespace {

TEST(DesktopProgram, WithoutADisplaySaysSoAndPointsToTheConverter) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    program.setProcessEnvironment(environment);
    program.start(LUMIVEX_PROGRAM, {});
    ASSERT_TRUE(program.waitForFinished(ProgramMilliseconds));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(program.readAllStandardError().contains("lumivex-convert"));
}

// The picture of the window named Lumivex on the X server; null when there is none.
QImage PictureOfTheProgramsWindow(const QString& import) {
    ProgramResult shot = RunProgram(import, {"-window", ProgramTitle, "png:-"});
    return shot.exitCode == 0 ? QImage::fromData(shot.output, "PNG") : QImage();
}

bool WindowIsMapped(const QString& xwininfo) {
    return RunProgram(xwininfo, {"-name", ProgramTitle}).exitCode == 0;
}

TEST_F(DesktopApp, TheProgramOpensItsBlackWindowOnTheDisplay) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    QString xwininfo = QStandardPaths::findExecutable("xwininfo");
    QString import = QStandardPaths::findExecutable("import");
    if (xwininfo.isEmpty() || import.isEmpty()) GTEST_SKIP() << "needs xwininfo and import";
    window_->setWindowTitle("test"); // ours must not be the one found
    QProcess program;
    program.setWorkingDirectory(QString::fromStdString(folder_.string()));
    program.start(LUMIVEX_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted());

    // An import run while the program is still connecting to the server can stall it there
    // (seen with Xvfb), so import comes only once xwininfo has found the window.
    bool mapped =
        WaitFor([&] { return WindowIsMapped(xwininfo) || program.state() == QProcess::NotRunning; },
                ProgramMilliseconds);
    bool running = program.state() == QProcess::Running;
    QImage picture = running ? PictureOfTheProgramsWindow(import) : QImage();
    program.kill();
    program.waitForFinished();
    EXPECT_TRUE(mapped && running) << program.readAllStandardError().toStdString();
    ASSERT_FALSE(picture.isNull());
    // Below the menu bar: the class's black background, as nothing has been drawn yet.
    EXPECT_EQ(GrabbedPixel(picture, picture.width() / 2, picture.height() * 3 / 4), 0u);
}

} // namespace
} // namespace desktop_app_test
