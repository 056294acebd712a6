#include "platform/user/window_table.h"

#include "platform/gdi/gdi_objects.h"
#include "platform/user/handle_table.h"
#include "platform/user/internals.h"

#include <algorithm>

namespace platform::user {
namespace {

struct Windows {
    HandleTable<HWND, Window> table;
    std::uint64_t nextSerial = 1;
};

Windows& windows() {
    static Windows w;
    return w;
}

void PixelsChanged(void* context) {
    Window* window = static_cast<Window*>(context);
    CurrentBackend().PixelsDrawn(window->handle, window->pixels);
}

} // namespace

Window* FindWindowRecord(HWND window) {
    return windows().table.Find(window);
}

HWND AddWindowRecord(std::unique_ptr<Window> window) {
    window->serial = windows().nextSerial++;
    Window* record = window.get();
    record->handle = windows().table.Add(std::move(window));
    return record->handle;
}

void RemoveWindowRecord(HWND handle) {
    Window* window = FindWindowRecord(handle);
    if (!window) return;
    for (HDC dc : window->dcs)
        gdi::FreeDC(dc);
    windows().table.Remove(handle);
}

std::vector<HWND> WindowsInCreationOrder() {
    std::vector<HWND> handles = windows().table.Handles();
    std::sort(handles.begin(), handles.end(), [](HWND a, HWND b) {
        return FindWindowRecord(a)->serial < FindWindowRecord(b)->serial;
    });
    return handles;
}

std::vector<HWND> ChildrenOf(HWND parent) {
    std::vector<HWND> children;
    for (HWND handle : WindowsInCreationOrder()) {
        Window* window = FindWindowRecord(handle);
        if (window->parent == parent && (window->style & WS_CHILD)) children.push_back(handle);
    }
    return children;
}

void ConnectPixels(Window& window) {
    window.pixels.changed = PixelsChanged;
    window.pixels.changedContext = &window;
}

void ResetWindows() {
    for (HWND handle : WindowsInCreationOrder()) {
        Window* window = FindWindowRecord(handle);
        if (!window) continue;
        if (window->IsTopLevel()) CurrentBackend().DestroyWindow(handle);
        if (window->menu) DestroyMenu(window->menu);
        RemoveWindowRecord(handle);
    }
}

void AttachBackendWindow(HWND handle, std::unique_ptr<BackendWindow> data) {
    if (Window* window = FindWindowRecord(handle)) window->backend = std::move(data);
}

BackendWindow* FindBackendWindow(HWND handle) {
    Window* window = FindWindowRecord(handle);
    return window ? window->backend.get() : nullptr;
}

const Surface* WindowPixels(HWND handle) {
    Window* window = FindWindowRecord(handle);
    return window && window->ownsPixels ? &window->pixels : nullptr;
}

HWND MainWindow() {
    for (HWND handle : WindowsInCreationOrder())
        if (FindWindowRecord(handle)->IsTopLevel()) return handle;
    return nullptr;
}

void ResetState() {
    ResetWindows();
    ResetMenus();
    ResetMessageQueue();
    ResetClipboard();
    ResetCursorAndCapture();
}

} // namespace platform::user
