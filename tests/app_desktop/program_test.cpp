// The built program, run as a person starts it: with a display it opens its window there,
// without one it says so and ends.
#include "desktop_app_fixture.h"
#include "tests/platform/qt/window_manager.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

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

// The X window of the program's window titled title; 0 when there is none.
std::uint32_t ProgramsWindow(const QString& xwininfo, const QString& title) {
    ProgramResult info = RunProgram(xwininfo, {"-name", title});
    QRegularExpressionMatch id =
        QRegularExpression("Window id: (0x[0-9a-fA-F]+)").match(QString::fromUtf8(info.output));
    return info.exitCode == 0 && id.hasMatch() ? id.captured(1).toUInt(nullptr, 16) : 0;
}

class DesktopProgramOnX : public DesktopApp {
  protected:
    void SetUp() override {
        DesktopApp::SetUp();
        if (IsSkipped()) return;
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
        xwininfo_ = QStandardPaths::findExecutable("xwininfo");
        import_ = QStandardPaths::findExecutable("import");
        if (xwininfo_.isEmpty() || import_.isEmpty()) GTEST_SKIP() << "needs xwininfo and import";
        window_->setWindowTitle("test"); // ours must not be the one found
        program_.setWorkingDirectory(QString::fromStdString(folder_.string()));
    }
    void TearDown() override {
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished();
        }
        DesktopApp::TearDown();
    }

    // Starts the program on the file and waits for its window titled title; 0 when none came.
    std::uint32_t Start(const QString& file, const QString& title) {
        program_.start(LUMIVEX_PROGRAM, {file});
        if (!program_.waitForStarted()) return 0;
        std::uint32_t window = 0;
        WaitFor(
            [&] {
                window = ProgramsWindow(xwininfo_, title);
                return window || program_.state() == QProcess::NotRunning;
            },
            ProgramMilliseconds);
        return window;
    }

    QString xwininfo_, import_;
    QProcess program_;
};

// Once drawn, the window's title names the file.
TEST_F(DesktopProgramOnX, AFileNamedOnTheCommandLineIsDrawnAtStart) {
    const QString title = QStringLiteral("%1 - %2").arg(SampleName, ProgramTitle);
    const std::uint32_t window = Start(SampleName, title);
    ASSERT_TRUE(window) << program_.readAllStandardError().toStdString();
    QImage picture;
    int drawn = 0;
    WaitFor(
        [&] {
            // By its id: the test's own window may bear the same title.
            ProgramResult shot = RunProgram(import_, {"-window", QString::number(window), "png:-"});
            picture = QImage::fromData(shot.output, "PNG");
            drawn = 0;
            for (int y = picture.height() / 2; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    drawn += GrabbedPixel(picture, x, y) != 0;
            return drawn > picture.width() * picture.height() / 200;
        },
        ProgramMilliseconds);
    EXPECT_GT(drawn, picture.width() * picture.height() / 200) << "the sample is on the window";
    EXPECT_EQ(program_.state(), QProcess::Running);
}

// A DXF read from a pipe: the run lasts until the test ends the file, however long it holds it.
class Pipe {
  public:
    explicit Pipe(const fs::path& path) : path_(path) { made_ = ::mkfifo(path.c_str(), 0600) == 0; }
    ~Pipe() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    // True once the program opened it for reading and we for writing.
    bool Opened() {
        if (descriptor_ < 0) descriptor_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
        return descriptor_ >= 0;
    }
    bool Write(const std::string& text) {
        std::size_t done = 0;
        while (done < text.size()) {
            ssize_t written = ::write(descriptor_, text.data() + done, text.size() - done);
            if (written < 0 && errno == EAGAIN) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                continue;
            }
            if (written <= 0) return false;
            done += std::size_t(written);
        }
        return true;
    }
    void Close() {
        ::close(descriptor_);
        descriptor_ = -1;
    }
    bool made_ = false;

  private:
    fs::path path_;
    int descriptor_ = -1;
};

std::string Lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "0\nLINE\n8\n0\n10\n" + std::to_string(i % 100) + "\n20\n0\n11\n50\n21\n100\n";
    return text;
}

// The window manager's close request, sent while the run draws, stops the run at its next look
// and ends the program: it neither waits for the person to touch the window nor stays for a next
// run. The drawing is never finished.
TEST_F(DesktopProgramOnX, ACloseRequestDuringARunStopsItAndEndsTheProgram) {
    Pipe pipe(folder_ / "pipe.dxf");
    ASSERT_TRUE(pipe.made_);
    std::uint32_t window = Start("pipe.dxf", ProgramTitle);
    ASSERT_TRUE(window) << program_.readAllStandardError().toStdString();
    ASSERT_TRUE(WaitFor([&] { return pipe.Opened(); }, ProgramMilliseconds));
    ASSERT_TRUE(pipe.Write("0\nSECTION\n2\nENTITIES\n" + Lines(1000)));
    ASSERT_TRUE(desktop_test::SendWindowManagerClose(window));
    // The run is fed until the program goes; its end closes the pipe, which must not end us.
    void (*previous)(int) = std::signal(SIGPIPE, SIG_IGN);
    QElapsedTimer feeding;
    feeding.start();
    while (program_.state() != QProcess::NotRunning && feeding.elapsed() < 5000 &&
           pipe.Write(Lines(100)))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    EXPECT_TRUE(WaitFor([&] { return program_.state() == QProcess::NotRunning; }, 5000))
        << "still open during the run";
    std::signal(SIGPIPE, previous);
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program_.exitCode(), 0);
}

} // namespace
} // namespace desktop_app_test
