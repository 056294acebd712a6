// Whether the person wants a run stopped, looked at without taking any other input: Qt's events
// are delivered, but what the person does is swallowed, except Esc (noted) and a close request
// (queued by the window as usual, and taken once the run is over).
#include "platform/qt/backend_operations.h"
#include "platform/qt/desktop_state.h"
#include "platform/user/user.h"

#include <algorithm>
#include <chrono>
#include <QCoreApplication>
#include <QKeyEvent>

namespace platform::desktop {
namespace {

using Clock = std::chrono::steady_clock;

// A run may look often; Qt is asked at most this often, which costs the run nothing to speak of.
constexpr Clock::duration EventInterval = std::chrono::milliseconds(20);

Clock::time_point nextEvents;
bool escapePressed = false;

bool IsPersonsInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
        return true;
    default:
        return false;
    }
}

// Meant for the picture being drawn, or for the menus that take no command during a run: what
// the person does there is dropped, not kept to act later on a picture they no longer see.
class RunInputFilter : public QObject {
  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (!IsPersonsInput(event->type())) return false;
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            escapePressed = true;
        return true;
    }
};

// Esc that reached the window between looks (while the picture was shown, say) was pressed
// during the run all the same.
bool TakeQueuedEscape(HWND window) {
    auto& input = state().input;
    auto escape = std::find_if(input.begin(), input.end(), [&](const auto& event) {
        return event.kind == user::InputEvent::Kind::Key && event.key == VK_ESCAPE &&
               (!event.window || event.window == window);
    });
    if (escape == input.end()) return false;
    input.erase(escape);
    return true;
}

bool CloseQueued(HWND window) {
    return std::any_of(state().input.begin(), state().input.end(), [&](const auto& event) {
        return event.kind == user::InputEvent::Kind::Close &&
               (!event.window || event.window == window);
    });
}

} // namespace

bool PeekStop(HWND window) {
    if (Clock::now() >= nextEvents) {
        RunInputFilter filter;
        QCoreApplication::instance()->installEventFilter(&filter);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::instance()->removeEventFilter(&filter);
        nextEvents = Clock::now() + EventInterval;
    }
    const bool stop = escapePressed || TakeQueuedEscape(window) || CloseQueued(window);
    escapePressed = false;
    return stop;
}

} // namespace platform::desktop
