// What the person did, for USER: client-size changes first, then menu commands, close requests
// and uncovered areas in the order they came.
#include "platform/qt/backend_operations.h"
#include "platform/qt/desktop_state.h"
#include "platform/qt/desktop_window.h"

#include <optional>
#include <QCoreApplication>

namespace platform::desktop {
namespace {

// The size a window has now is all USER needs: sizes the window passed through on the way are
// never reported, so a late one cannot undo a maximise that USER already knows of.
std::optional<user::InputEvent> TakeResize() {
    for (DesktopWindow* window : state().windows) {
        user::ClientSize now = window->ClientSize();
        if (!window->isVisible() ||
            (now.width == window->reported.width && now.height == window->reported.height))
            continue;
        window->reported = now;
        return user::InputEvent::ResizedTo(window->Handle(), now, window->SizeType());
    }
    return std::nullopt;
}

std::optional<user::InputEvent> TakeInput() {
    if (std::optional<user::InputEvent> resize = TakeResize()) return resize;
    if (state().input.empty()) return std::nullopt;
    user::InputEvent event = state().input.front();
    state().input.pop_front();
    return event;
}

} // namespace

user::InputEvent NextInput(bool wait) {
    // Windows that USER destroyed while Qt was busy with them go now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    for (;;) {
        if (std::optional<user::InputEvent> event = TakeInput()) return *event;
        if (!wait) return user::InputEvent::OfKind(user::InputEvent::Kind::None);
        if (state().closing || state().windows.empty())
            return user::InputEvent::OfKind(user::InputEvent::Kind::End);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

} // namespace platform::desktop
