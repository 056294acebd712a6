// Inside the desktop backend: the Qt windows and dialogs that stand for USER's, and the input
// waiting for USER to take it.
//
// Qt's event handlers only record what the person did here; USER takes it through NextInput.
// The one exception is a running dialog, whose widgets act through its DialogSession.
#pragma once

#include "platform/user/backend.h"

#include <deque>
#include <QPointer>
#include <vector>

class QWidget;

namespace platform::desktop {

class DesktopWindow;
class DesktopDialog;

struct DesktopState {
    std::vector<DesktopWindow*> windows; // live, oldest first; each is found by its handle
    std::vector<DesktopDialog*> dialogs; // running, innermost last
    std::deque<user::InputEvent> input;
    user::CursorShape cursor = user::CursorShape::Arrow;
    bool closing = false; // StopDesktop is under way: no input will come
};

DesktopState& state();

// The Qt window of one of USER's, attached to its record (deleted by the backend, not the record:
// a running dialog's widget may be what asked for the window to go).
struct DesktopWindowLink : user::BackendWindow {
    QPointer<DesktopWindow> window;
};
DesktopWindow* FindDesktopWindow(HWND window);
// What a message box or dialog of this owner is placed over: its window, its running dialog,
// else the program's main window; null when there is none.
QWidget* OwnerWidget(HWND owner);

void QueueInput(const user::InputEvent& event);
void QueueMenuCommand(HWND window, UINT command);
void QueueClose(HWND window);
void QueueUncovered(HWND window, RECT area);

} // namespace platform::desktop
