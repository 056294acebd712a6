#include "platform/qt/desktop_state.h"

#include "platform/qt/desktop_window.h"
#include "platform/qt/dialog_window.h"
#include "platform/user/platform_access.h"

namespace platform::desktop {

DesktopState& state() {
    static DesktopState s;
    return s;
}

DesktopWindow* FindDesktopWindow(HWND window) {
    auto it = state().windows.find(window.value);
    return it == state().windows.end() ? nullptr : it->second;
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
    user::InputEvent event;
    event.kind = user::InputEvent::Kind::MenuCommand;
    event.window = window;
    event.command = command;
    QueueInput(event);
}

void QueueClose(HWND window) {
    user::InputEvent event;
    event.kind = user::InputEvent::Kind::Close;
    event.window = window;
    QueueInput(event);
}

void QueueUncovered(HWND window, RECT area) {
    user::InputEvent event;
    event.kind = user::InputEvent::Kind::Uncovered;
    event.window = window;
    event.area = area;
    QueueInput(event);
}

} // namespace platform::desktop
