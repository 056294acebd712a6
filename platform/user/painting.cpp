// Painting: the window's DCs, the part that needs painting, BeginPaint and EndPaint.
#include "platform/gdi/gdi_objects.h"
#include "platform/user/window_table.h"

#include <algorithm>

using namespace platform::user;

namespace {

// Keeps one rectangle per window that needs painting, and hands out DCs that draw on the window's
// pixels. Invalidate grows the rectangle, and WM_PAINT follows from the message queue or straight
// from UpdateWindow. BeginPaint takes the rectangle over and opens a DC; EndPaint releases that
// DC, which presents the pixels. Right and bottom edges are exclusive, so a rectangle whose left
// equals its right is empty.
bool IsEmpty(const RECT& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

RECT Intersect(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

// The smallest rectangle around both, gaps included: (0,0,10,10) and (50,50,60,60) give
// (0,0,60,60).
RECT Union(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

RECT ClientArea(const Window& window) {
    return RECT{0, 0, window.size.width, window.size.height};
}

bool Covers(const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

} // namespace

namespace platform::user {

void Invalidate(Window& window, const RECT* area, bool erase) {
    if (!window.ownsPixels) return;
    RECT part = Intersect(area ? *area : ClientArea(window), ClientArea(window));
    if (IsEmpty(part)) return;
    // Validating leaves the old rectangle in place, so it is merged only while needsPaint is set.
    window.invalid = window.needsPaint ? Union(window.invalid, part) : part;
    window.needsPaint = true;
    // An erase once asked for stays due, even if a later call asks for none.
    window.needsErase = window.needsErase || erase;
}

} // namespace platform::user

HDC GetDC(HWND handle) {
    Window* window = FindWindowRecord(handle);
    if (!window) return nullptr;
    HDC dc = platform::gdi::CreateSurfaceDC(&window->pixels);
    if (dc) window->dcs.push_back(dc);
    return dc;
}

int ReleaseDC(HWND handle, HDC dc) {
    Window* window = FindWindowRecord(handle);
    if (!window) return 0;
    auto it = std::find(window->dcs.begin(), window->dcs.end(), dc);
    if (it == window->dcs.end()) return 0;
    window->dcs.erase(it);
    platform::gdi::FreeDC(dc);
    // Drawing is presented on each release, also outside WM_PAINT.
    if (window->ownsPixels) CurrentBackend().Present(handle, window->pixels);
    return 1;
}

BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL erase) {
    Window* window = FindWindowRecord(handle);
    if (!window) return FALSE;
    Invalidate(*window, rect, erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND handle, const RECT* rect) {
    Window* window = FindWindowRecord(handle);
    if (!window) return FALSE;
    // The invalid part is one rectangle: only a rectangle that covers it all validates it.
    if (!rect || Covers(*rect, window->invalid)) {
        window->needsPaint = false;
        window->needsErase = false;
    }
    return TRUE;
}

BOOL UpdateWindow(HWND handle) {
    Window* window = FindWindowRecord(handle);
    if (!window) return FALSE;
    if (window->needsPaint && window->visible) SendMessage(handle, WM_PAINT, 0, 0);
    return TRUE;
}

HDC BeginPaint(HWND handle, PAINTSTRUCT* paint) {
    Window* window = FindWindowRecord(handle);
    if (!window || !paint) return nullptr;
    RECT area = window->needsPaint ? window->invalid : RECT{};
    bool erase = window->needsPaint && window->needsErase;
    // Cleared before WM_ERASEBKGND is sent, so that anything invalidated from here on asks for
    // another WM_PAINT instead of being lost.
    window->needsPaint = false;
    window->needsErase = false;
    window->paintArea = area;

    HDC dc = GetDC(handle);
    bool erased = erase && SendMessage(handle, WM_ERASEBKGND, WPARAM(dc.value), 0) != 0;
    paint->hdc = dc;
    // True only when an erase was due and the window's procedure returned 0 for it, which leaves
    // the background to the painter.
    paint->fErase = erase && !erased;
    paint->rcPaint = area;
    return dc;
}

void EndPaint(HWND handle, const PAINTSTRUCT* paint) {
    if (!paint) return;
    if (Window* window = FindWindowRecord(handle)) window->paintArea = RECT{};
    ReleaseDC(handle, paint->hdc);
}
