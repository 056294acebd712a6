#include "platform/qt/desktop_state.h"

#include "platform/qt/desktop_window.h"
#include "platform/qt/dialog_window.h"
#include "platform/user/internals.h"

namespace platform::desktop {

DesktopState& state() {
    static DesktopState s;
    return s;
}

DesktopWindow* FindDesktopWindow(HWND window) {
    DesktopWindowLink* link = user::FindBackendWindow<DesktopWindowLink>(window);
    return link ? link->window.data() : nullptr;
}

QWidget* OwnerWidget(HWND owner) {
    if (DesktopWindow* window = FindDesktopWindow(owner)) return window;
    for (DesktopDialog* dialog : state().dialogs)
        if (dialog->Session().Dialog() == owner) return dialog;
    return FindDesktopWindow(user::MainWindow());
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
