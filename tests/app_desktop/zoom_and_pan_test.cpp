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

// Run with QT_SCALE_FACTOR=2 (the "scaled" tests): the pointer's positions reach the program in
// the window's pixels, the device's: the wheel zooms about the point under the pointer, and a
// drag pans by as many of them as the pointer went.
TEST_F(DesktopApp, OnAScaledScreenThePointerIsInTheWindowsPixels) {
    const qreal ratio = Client()->devicePixelRatioF();
    if (ratio == 1) GTEST_SKIP() << "needs a scaled screen (QT_SCALE_FACTOR=2)";
    DrawSample();
    const TView own = app_->ViewerWindow()->RunView;

    const QPoint at(200, 150);
    const double pixelX = at.x() * ratio;
    const double worldX = own.WorldLeft + (pixelX - own.ClientLeft) *
                                              (own.WorldRight - own.WorldLeft) / own.ClientWidth;
    QWheelEvent wheel(at, Client()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Client(), &wheel);
    Pump();
    const TView zoomed = app_->ViewerWindow()->RunView;
    ASSERT_LT(zoomed.WorldRight - zoomed.WorldLeft, own.WorldRight - own.WorldLeft);
    EXPECT_NEAR(zoomed.PixelX(worldX), pixelX, 1) << "still under the pointer";

    Mouse(Client(), QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton);
    Mouse(Client(), QEvent::MouseMove, {150, 130}, Qt::LeftButton);
    Mouse(Client(), QEvent::MouseButtonRelease, {150, 130}, Qt::NoButton);
    Pump();
    const TView panned = app_->ViewerWindow()->RunView;
    EXPECT_EQ(panned.MapX(zoomed.WorldLeft), zoomed.ClientLeft + qRound(50 * ratio));
    EXPECT_EQ(panned.MapY(zoomed.WorldTop), zoomed.ClientTop + qRound(30 * ratio));
}

} // namespace
} // namespace desktop_app_test
