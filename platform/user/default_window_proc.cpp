// What a window does with the messages its procedure leaves to the default.
#include "platform/user/window_table.h"

using namespace platform::user;

namespace {

constexpr WPARAM SystemCommandMask = 0xFFF0; // the low four bits of WM_SYSCOMMAND are the system's

LRESULT EraseBackground(HWND handle, HDC dc) {
    Window* window = FindWindowRecord(handle);
    if (!window || !window->background) return 0;
    // Inside BeginPaint only the part being painted is erased; otherwise the whole client area.
    RECT area = window->paintArea;
    if (area.left >= area.right || area.top >= area.bottom)
        area = RECT{0, 0, window->size.width, window->size.height};
    return FillRect(dc, &area, window->background) ? 1 : 0;
}

} // namespace

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & SystemCommandMask) == SC_CLOSE) SendMessage(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_ERASEBKGND:
        return EraseBackground(window, HDC(std::uint32_t(wParam)));
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    default:
        return 0;
    }
}
