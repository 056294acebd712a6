// The window's pixels on screen: at once when USER presents them, and now and then while a
// drawing run changes them without processing any message.
#include "platform/qt/backend_operations.h"
#include "platform/qt/desktop_state.h"
#include "platform/qt/desktop_window.h"

#include <chrono>
#include <QCoreApplication>

namespace platform::desktop {
namespace {

using Clock = std::chrono::steady_clock;

// Often enough for the picture to grow smoothly, seldom enough to cost a run little.
constexpr Clock::duration DrawingShowInterval = std::chrono::milliseconds(30);

Clock::time_point nextDrawingShow;

void Show(HWND handle, const Surface& pixels) {
    if (DesktopWindow* window = FindDesktopWindow(handle)) window->Canvas().Show(pixels);
    nextDrawingShow = Clock::now() + DrawingShowInterval;
}

} // namespace

void Present(HWND handle, const Surface& pixels) {
    Show(handle, pixels);
}

// Called for every line drawn: a look at the clock, and rarely more.
void PixelsDrawn(HWND handle, const Surface& pixels) {
    if (Clock::now() < nextDrawingShow) return;
    Show(handle, pixels);
    // The window system must hear from us (exposure, the window manager's pings); what the
    // person does waits until the run is over.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace platform::desktop
