// Inside the desktop backend: the Qt windows and dialogs that stand for USER's, and the input
// waiting for USER to take it.
//
// Qt's event handlers only record what the person did here; USER takes it through NextInput.
// The one exception is a running dialog, whose widgets act through its DialogSession.
#pragma once

#include "platform/user/backend.h"

#include <deque>
#include <vector>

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

void QueueInput(const user::InputEvent& event);
void QueueMenuCommand(HWND window, UINT command);
void QueueClose(HWND window);
void QueueUncovered(HWND window, RECT area);

} // namespace platform::desktop
