/*
 * Holds the backend's one shared state, built at the first call of state(). The Queue functions
 * wrap what happened as an event and append it through QueueInput, so arrival order is kept.
 */
#include "platform/qt/desktop_state.h"

namespace platform::desktop {

DesktopState& state() {
    static DesktopState s;
    return s;
}

void QueueInput(const user::InputEvent& event) {
    state().input.push_back(event);
}

void QueueMenuCommand(HWND window, UINT command) {
    QueueInput(user::InputEvent::MenuCommandFor(window, command));
}

void QueueClose(HWND window) {
    QueueInput(user::InputEvent::OfKind(user::InputEvent::Kind::Close, window));
}

void QueueUncovered(HWND window, RECT area) {
    QueueInput(user::InputEvent::UncoveredArea(window, area));
}

} // namespace platform::desktop
