// Inside the desktop backend: its operations, one group a file, gathered into the table by
// desktop_backend.cpp. Each does what platform/user/backend.h says of it.
#pragma once

#include "platform/user/backend.h"
#include "platform/user/dialog_session.h"

namespace platform::desktop {

// window_operations.cpp
user::ClientSize CreateDesktopWindow(HWND window, const user::WindowSetup& setup);
void DestroyDesktopWindow(HWND window);
user::ClientSize ShowDesktopWindow(HWND window, int command);
void SetDesktopWindowTitle(HWND window, const char* title);
void MenuItemChanged(HMENU menu, int position);

// presenting.cpp
void Present(HWND window, const Surface& pixels);
void PixelsDrawn(HWND window, const Surface& pixels);

// input.cpp
user::InputEvent NextInput(bool wait);

// stop_look.cpp
bool PeekStop(HWND window);

// message_box.cpp
int RunMessageBox(HWND owner, const char* text, const char* caption, UINT type);

// dialog_running.cpp
void RunDialog(user::DialogSession& dialog);
void DialogChanged(user::DialogSession& dialog, HWND changed);

// pointer_and_sound.cpp
void SetCursorShape(user::CursorShape shape);
void SetMouseCapture(HWND window);
void Beep(UINT type);

// clipboard.cpp
void SetClipboardContents(const Surface* pixels, const std::string* svg);

} // namespace platform::desktop
