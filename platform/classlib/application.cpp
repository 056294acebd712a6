/*
 * Stores the main window object before creating its window, then pumps messages until that
 * window's destruction ends the loop.
 */
#include "platform/classlib/application.h"

namespace {

constexpr int NoMainWindowExitCode = 1;

} // namespace

TApplication::TApplication(const char* name) : name_(name ? name : "") {}

TApplication::~TApplication() = default;

bool TApplication::InitMainWindow(int showCommand) {
    mainWindow_ = CreateMainWindow();
    if (!mainWindow_) return false;
    // Set before Create, so that destroying the window at any later moment posts the WM_QUIT that
    // MessageLoop waits for.
    mainWindow_->SetEndsApplication(true);
    if (!mainWindow_->Create()) return false;
    mainWindow_->Show(showCommand);
    return true;
}

int TApplication::MessageLoop() {
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return int(msg.wParam);
}

int TApplication::Run(int showCommand) {
    if (!InitMainWindow(showCommand)) return NoMainWindowExitCode;
    return MessageLoop();
}
