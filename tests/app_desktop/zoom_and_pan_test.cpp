// The wheel, a drag and Home on the desktop window reach the program as zoom, pan and its own view.
#include "desktop_app_fixture.h"

#include <QMouseEvent>
#include <QWheelEvent>

namespace desktop_app_test {
namespace {

void Mouse(QWidget* client, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QMouseEvent event(type, at, client->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(client, &event);
}

TEST_F(DesktopApp, TheWheelADragAndHomeChangeTheView) {
    DrawSample();
    const TView own = app_->ViewerWindow()->RunView;
    const double span = own.WorldRight - own.WorldLeft;

    const QPoint at(200, 150);
    QWheelEvent wheel(at, Client()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Client(), &wheel);
    Pump();
    const TView zoomed = app_->ViewerWindow()->RunView;
    EXPECT_DOUBLE_EQ(zoomed.WorldRight - zoomed.WorldLeft, span / 1.25);

    Mouse(Client(), QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton);
    Mouse(Client(), QEvent::MouseMove, {150, 130}, Qt::LeftButton);
    Mouse(Client(), QEvent::MouseButtonRelease, {150, 130}, Qt::NoButton);
    Pump();
    const TView panned = app_->ViewerWindow()->RunView;
    EXPECT_EQ(panned.MapX(zoomed.WorldLeft), zoomed.ClientLeft + 50);

    QTest::keyClick(window_, Qt::Key_Home);
    Pump();
    EXPECT_DOUBLE_EQ(app_->ViewerWindow()->RunView.WorldLeft, own.WorldLeft);
    EXPECT_DOUBLE_EQ(app_->ViewerWindow()->RunView.WorldTop, own.WorldTop);
}

} // namespace
} // namespace desktop_app_test
