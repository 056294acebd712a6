/*
 * Ties each HWND to its Window record and keeps a second list of the handles in creation order.
 * AddWindowRecord and RemoveWindowRecord change both together, and the other functions look
 * records up by handle. Top-level windows also have a surface whose changes are passed on to the
 * backend, and ResetState clears the windows along with the rest of USER's state.
 */
#include "platform/user/window_table.h"

#include "platform/gdi/gdi_objects.h"
#include "platform/kernel/handle_table.h"
#include "platform/user/internals.h"

#include <algorithm>

namespace platform::user {
namespace {

using WindowHandles = HandlesOfKind<HWND, Window, HandleKind::Window>;

// The live windows, oldest first.
std::vector<HWND>& liveWindows() {
    static std::vector<HWND>* live = new std::vector<HWND>; // outlives the windows freed at exit
    return *live;
}

void PixelsChanged(void* context) {
    Window* window = static_cast<Window*>(context);
    CurrentBackend().PixelsDrawn(window->handle, window->pixels);
}

} // namespace

Window* FindWindowRecord(HWND window) {
    return WindowHandles::Find(window);
}

HWND AddWindowRecord(std::unique_ptr<Window> window) {
    // Taken before the move, which leaves the unique_ptr empty.
    Window* record = window.get();
    record->handle = WindowHandles::Add(std::move(window));
    if (record->handle) liveWindows().push_back(record->handle);
    return record->handle;
}

void RemoveWindowRecord(HWND handle) {
    Window* window = FindWindowRecord(handle);
    if (!window) return;
    // The DCs go first, while the window they were lent for still exists.
    for (HDC dc : window->dcs)
        gdi::FreeDC(dc);
    std::erase(liveWindows(), handle);
    WindowHandles::Remove(handle);
}

std::vector<HWND> WindowsInCreationOrder() {
    // Returns a copy, so that a caller may remove windows while it walks the list.
    return liveWindows();
}

std::vector<HWND> ChildrenOf(HWND parent) {
    std::vector<HWND> children;
    for (HWND handle : WindowsInCreationOrder()) {
        Window* window = FindWindowRecord(handle);
        // The parent alone is not enough: a window without WS_CHILD can also have one, and it is
        // not counted as a child.
        if (window->parent == parent && (window->style & WS_CHILD)) children.push_back(handle);
    }
    return children;
}

void ConnectPixels(Window& window) {
    window.pixels.changed = PixelsChanged;
    // The callback gets this raw address back, so the record must stay in place for as long as its
    // pixels can change.
    window.pixels.changedContext = &window;
}

void ResetWindows() {
    // Unlike DestroyWindow this sends no WM_DESTROY, so no window procedure is called from this
    // loop. The backend is told while the record still exists.
    for (HWND handle : WindowsInCreationOrder()) {
        Window* window = FindWindowRecord(handle);
        if (!window) continue;
        if (window->IsTopLevel()) CurrentBackend().DestroyWindow(handle);
        if (window->menu) DestroyMenu(window->menu);
        RemoveWindowRecord(handle);
    }
}

void AttachBackendWindow(HWND handle, std::unique_ptr<BackendWindow> data) {
    // When the window is already gone, the data is freed on return.
    if (Window* window = FindWindowRecord(handle)) window->backend = std::move(data);
}

BackendWindow* FindBackendWindow(HWND handle) {
    Window* window = FindWindowRecord(handle);
    return window ? window->backend.get() : nullptr;
}

const Surface* WindowPixels(HWND handle) {
    Window* window = FindWindowRecord(handle);
    if (!window || !window->ownsPixels) return nullptr;
    window->pixels.Settle();
    return &window->pixels;
}

HWND MainWindow() {
    for (HWND handle : WindowsInCreationOrder())
        if (FindWindowRecord(handle)->IsTopLevel()) return handle;
    return nullptr;
}

void ResetState() {
    // Windows come before menus because ResetWindows destroys the menus that the windows still
    // hold.
    ResetWindows();
    ResetMenus();
    ResetMessageQueue();
    ResetClipboard();
    ResetCursorAndCapture();
}

} // namespace platform::user
