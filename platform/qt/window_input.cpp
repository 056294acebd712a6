/*
 * Watches a window and its client widget through one Qt event filter and turns Escape, Home,
 * left-button, movement and wheel events into USER input events. They go through QueueInput into
 * the shared queue, from which NextInput later hands them out. An event that is queued is
 * consumed; the rest goes on to Qt. Keys count from either widget, mouse events only from the
 * client.
 */
#include "platform/qt/window_input.h"

#include "platform/qt/desktop_state.h"
#include "platform/user/user.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace platform::desktop {
namespace {

using Kind = user::InputEvent::Kind;

// The keys USER is told of; the others belong to Qt (menu mnemonics, shortcuts).
WPARAM VirtualKey(int key) {
    switch (key) {
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Home:
        return VK_HOME;
    default:
        return 0;
    }
}

class WindowInput : public QObject {
  public:
    WindowInput(QWidget* window, QWidget* client, HWND handle)
        : QObject(window), client_(client), handle_(handle) {
        window->installEventFilter(this);
        client->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            WPARAM key = VirtualKey(static_cast<QKeyEvent*>(event)->key());
            if (!key) return false;
            QueueInput(user::InputEvent::KeyDown(handle_, key));
            // Consuming the key also keeps it from climbing from the client to the window and
            // being queued twice.
            return true;
        }
        if (watched != client_) return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Qt's buttons() already leaves out the button just released, so a left release
            // reports held as false, while a left drag reports true.
            const bool held = mouse->buttons() & Qt::LeftButton;
            Kind kind = event->type() == QEvent::MouseMove          ? Kind::PointerMoved
                        : event->type() == QEvent::MouseButtonPress ? Kind::ButtonDown
                                                                    : Kind::ButtonUp;
            // A move has no button of its own, so only presses and releases are tested.
            if (kind != Kind::PointerMoved && mouse->button() != Qt::LeftButton) return false;
            QueueInput(
                user::InputEvent::Pointer(kind, handle_, ClientPoint(mouse->position()), held));
            return true;
        }
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(event);
            const int delta = wheel->angleDelta().y(); // eighths of a degree: 120 a notch
            // A purely sideways scroll has no vertical part and stays with Qt.
            if (delta == 0) return false;
            QueueInput(user::InputEvent::Pointer(Kind::Wheel, handle_,
                                                 ClientPoint(wheel->position()), false, delta));
            return true;
        }
        default:
            return false;
        }
    }

  private:
    // Qt gives logical pixels; the window's are the device's, several a logical one on a scaled
    // screen.
    POINT ClientPoint(QPointF position) const {
        // At a ratio of 1.5, logical (100.4, 20) becomes (150.6, 30) and rounds to (151, 30).
        QPoint at = (position * client_->devicePixelRatioF()).toPoint();
        return POINT{std::int16_t(at.x()), std::int16_t(at.y())};
    }

    QWidget* client_;
    HWND handle_;
};

} // namespace

void ForwardWindowInput(QWidget* window, QWidget* client, HWND handle) {
    new WindowInput(window, client, handle); // owned by the window
}

} // namespace platform::desktop
