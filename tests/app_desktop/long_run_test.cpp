// A long run on the desktop: its progress in the title, and Esc stopping it.
#include "desktop_app_fixture.h"

#include <fstream>
#include <QRegularExpression>
#include <QTimer>

namespace desktop_app_test {
namespace {

// Some 30 MB of lines across the view: long enough for Qt's events to be served during the run.
void WriteBigDrawing(const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    out << "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < 600000; ++i)
        out << "0\nLINE\n8\n0\n10\n0\n20\n"
            << i % 100 << "\n11\n100\n21\n"
            << (i * 7) % 100 << "\n";
    out << "0\nENDSEC\n0\nEOF\n";
}

TEST_F(DesktopApp, EscStopsALongRunThatShowsItsProgressInTheTitle) {
    WriteBigDrawing(folder_ / "big.dxf");
    // Once the run is under way (it holds the capture), it is made to have taken long; at the
    // next chance the title is read and Esc pressed on the window.
    QString titleDuringRun;
    bool pressed = false;
    QTimer during;
    during.setInterval(1);
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (pressed || GetCapture() != Hwnd()) return;
        if (titleDuringRun.isEmpty()) {
            platform::user::AdvanceTicks(2000);
            titleDuringRun = window_->windowTitle();
            if (titleDuringRun == ProgramTitle) titleDuringRun.clear(); // no look yet
            return;
        }
        titleDuringRun = window_->windowTitle();
        QTest::keyClick(window_, Qt::Key_Escape);
        pressed = true;
    });
    during.start();
    WhenModal<QDialog>([](QDialog* dialog) {
        QLineEdit* name = dialog->findChild<QLineEdit*>();
        ASSERT_TRUE(name);
        name->selectAll();
        QTest::keyClicks(name, "big.dxf");
        QTest::keyClick(name, Qt::Key_Return);
    });
    Choose("Draw", " DXF");
    during.stop();

    EXPECT_TRUE(pressed);
    EXPECT_TRUE(
        QRegularExpression("^big\\.dxf [0-9]+% - Lumivex$").match(titleDuringRun).hasMatch())
        << titleDuringRun.toStdString();
    EXPECT_EQ(app_->ViewerWindow()->Outcome, TCommandOutcome::Stopped);
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("big.dxf - Lumivex")) << "what was drawn";
}

} // namespace
} // namespace desktop_app_test
