// Files opened on the desktop without the file dialog: dropped on the window from a file
// manager, or named on the program's command line (as its desktop entry passes them).
#include "desktop_app_fixture.h"

#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QStandardPaths>
#include <QUrl>

namespace desktop_app_test {
namespace {

TEST_F(DesktopApp, ASampleDroppedOnTheWindowIsDrawnAsDxfDrawsIt) {
    DrawSample();
    Surface chosen = Pixels();
    HDC dc = GetDC(Hwnd());
    RECT all{0, 0, chosen.width, chosen.height};
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(Hwnd(), dc);

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString((folder_ / SampleName).string())),
                   QUrl("https://example.org/other.dxf")});
    QPoint middle = window_->rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window_, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(middle), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window_, &drop);
    EXPECT_TRUE(drop.isAccepted());
    Pump();

    EXPECT_EQ(std::string(app_->ViewerWindow()->FileName), (folder_ / SampleName).string());
    EXPECT_EQ(DifferingPixels(Client()->grab().toImage(), chosen), 0);
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("house.dxf - Lumivex"));
}

// Our own message names the file; the title is the program's alone while nothing is shown.
TEST_F(DesktopApp, AFileThatCannotBeOpenedIsNamedInTheMessage) {
    const std::string missing = (folder_ / "missing.dxf").string();
    bool seen = false;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        seen = true;
        EXPECT_EQ(box->windowTitle(), "ERROR");
        EXPECT_EQ(box->text().toStdString(), "Cannot open file \"" + missing + "\"");
        box->button(QMessageBox::Ok)->click();
    });
    app_->ViewerWindow()->OpenFile("missing.dxf");
    EXPECT_TRUE(seen);
    EXPECT_EQ(window_->windowTitle(), ProgramTitle);
}

TEST_F(DesktopApp, TextDroppedOnTheWindowIsRefused) {
    QMimeData text;
    text.setText("house.dxf");
    QDragEnterEvent enter(window_->rect().center(), Qt::CopyAction, &text, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(window_, &enter);
    EXPECT_FALSE(enter.isAccepted());
}

} // namespace
} // namespace desktop_app_test
