// Windows: creation, destruction, showing and sizing, text and the values kept with them.
#include "platform/user/text_copy.h"
#include "platform/user/window_classes.h"
#include "platform/user/window_table.h"

using namespace platform::user;

namespace {

std::unique_ptr<Window> NewWindow(const WindowClass& windowClass, const char* title, DWORD style,
                                  HWND parent) {
    auto window = std::make_unique<Window>();
    const WNDCLASS& record = windowClass.record;
    window->className = windowClass.name;
    window->classStyle = record.style;
    window->background = record.hbrBackground;
    window->icon = record.hIcon;
    window->proc = record.lpfnWndProc;
    window->title = title ? title : "";
    // Visibility is kept in the visible flag alone, which starts false; GetWindowLong puts the
    // WS_VISIBLE bit back for callers.
    window->style = style & ~WS_VISIBLE;
    window->parent = parent;
    return window;
}

HMENU MenuFor(const WindowClass& windowClass, HMENU given, HINSTANCE instance) {
    // A menu given by the caller wins over the class's menu. The stored name is already a resource
    // key, and making a key of it again gives the same string.
    if (given || windowClass.menuName.empty()) return given;
    return LoadMenu(instance, windowClass.menuName.c_str());
}

ClientSize OrZero(int width, int height) {
    // A child has no screen to choose a default for it, so each CW_USEDEFAULT becomes 0 by itself:
    // (CW_USEDEFAULT, 20) gives 0 by 20.
    return {width == CW_USEDEFAULT ? 0 : width, height == CW_USEDEFAULT ? 0 : height};
}

bool SameSize(ClientSize a, ClientSize b) {
    return a.width == b.width && a.height == b.height;
}

WPARAM SizeTypeOf(int command) {
    if (command == SW_SHOWMAXIMIZED) return SIZE_MAXIMIZED;
    if (command == SW_SHOWMINIMIZED) return SIZE_MINIMIZED;
    return SIZE_RESTORED;
}

LPARAM SizeParam(ClientSize size) {
    // Each side is cut to 16 bits: 640 by 480 gives 0x01E00280, and a width of 70000 would arrive
    // as 4464.
    return LPARAM(MAKELONG(WORD(size.width), WORD(size.height)));
}

} // namespace

namespace platform::user {

void SetClientSize(HWND handle, ClientSize size, WPARAM sizeType) {
    Window* window = FindWindowRecord(handle);
    if (!window || SameSize(window->size, size)) return;
    ClientSize old = window->size;
    // Stored before WM_SIZE goes out, so that a handler calling GetClientRect sees the new size.
    window->size = size;
    if (window->ownsPixels) window->pixels.Resize(size.width, size.height);
    bool wider = size.width != old.width, taller = size.height != old.height;
    // A class with these styles lays its picture out by the window's size, so the kept pixels are
    // no use and the whole area is painted again, even when the window shrinks.
    if ((wider && (window->classStyle & CS_HREDRAW)) ||
        (taller && (window->classStyle & CS_VREDRAW))) {
        Invalidate(*window, nullptr, true);
    } else {
        // Only what came new needs painting; the invalid part is kept as one rectangle.
        if (size.width > old.width) {
            // Growing from 100 by 50 to 120 by 60 adds (100, 0)-(120, 60) here and (0, 50)-(120,
            // 60) below; as one rectangle they cover the whole area. Shrinking adds no strip.
            RECT strip{old.width, 0, size.width, size.height};
            Invalidate(*window, &strip, true);
        }
        if (size.height > old.height) {
            RECT strip{0, old.height, size.width, size.height};
            Invalidate(*window, &strip, true);
        }
    }
    // Sent last, because the handler may destroy the window and leave the pointer above dangling.
    SendMessage(handle, WM_SIZE, sizeType, SizeParam(size));
}

} // namespace platform::user

HWND CreateWindow(const char* className, const char* title, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    const WindowClass* windowClass = FindWindowClass(className);
    if (!windowClass) return nullptr;
    // A parent must be alive and not in the middle of DestroyWindow, so a window being destroyed
    // cannot gain new children. Without a parent, only a window that is not a child can be made.
    if (parent ? !IsWindow(parent) : (style & WS_CHILD) != 0) return nullptr;

    std::unique_ptr<Window> record = NewWindow(*windowClass, title, style, parent);
    bool child = (style & WS_CHILD) != 0;
    if (child) {
        record->id = int(menu.value); // a child's "menu" is its id
        record->size = OrZero(width, height);
    } else {
        record->menu = MenuFor(*windowClass, menu, instance);
        record->ownsPixels = true;
    }
    // The record enters the table before the backend or the window procedure hears of it, since
    // both are given the handle.
    HWND handle = AddWindowRecord(std::move(record));
    Window* window = FindWindowRecord(handle);
    if (!child) {
        ConnectPixels(*window);
        WindowSetup setup{
            window->title.c_str(), window->style, window->menu, window->icon, x, y, width, height};
        // The backend answers with the client size it gave the window. It is stored without
        // WM_SIZE; the first ShowWindow sends that message.
        window->size = CurrentBackend().CreateWindow(handle, setup);
        window->pixels.Resize(window->size.width, window->size.height);
    }

    // Lives on the stack and points at the caller's strings, so the window procedure may use it
    // only during WM_CREATE. Sizes and style are as the caller passed them, CW_USEDEFAULT and
    // WS_VISIBLE included.
    CREATESTRUCT create;
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = window->menu;
    create.hwndParent = parent;
    create.cy = height;
    create.cx = width;
    create.y = y;
    create.x = x;
    create.style = style;
    create.lpszName = title;
    create.lpszClass = className;
    if (SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    // The procedure may have destroyed the window during WM_CREATE, so from here on only the
    // handle is used and it is checked each time.
    if ((style & WS_VISIBLE) && IsWindow(handle)) ShowWindow(handle, SW_SHOW);
    return IsWindow(handle) ? handle : nullptr;
}

BOOL DestroyWindow(HWND handle) {
    Window* window = FindWindowRecord(handle);
    // The flag stops a second destruction: a procedure that calls DestroyWindow from its own
    // WM_DESTROY gets FALSE.
    if (!window || window->destroying) return FALSE;
    if (GetCapture() == handle) ReleaseCapture();
    window->destroying = true;
    window->visible = false;
    if (window->IsTopLevel()) CurrentBackend().DestroyWindow(handle);

    // IsWindow already says no, but the record is still in the table, so the procedure can read
    // its user data and text one last time.
    SendMessage(handle, WM_DESTROY, 0, 0);
    for (HWND child : ChildrenOf(handle))
        DestroyWindow(child);

    // Handlers have run since the first lookup, so the record is looked up again before its menu
    // and DCs are freed.
    window = FindWindowRecord(handle);
    if (!window) return TRUE;
    if (window->menu) DestroyMenu(window->menu);
    RemoveWindowRecord(handle);
    return TRUE;
}

BOOL IsWindow(HWND handle) {
    Window* window = FindWindowRecord(handle);
    return window && !window->destroying;
}

BOOL IsWindowVisible(HWND handle) {
    Window* window = FindWindowRecord(handle);
    // This is the window's own flag; a hidden parent does not change the answer.
    return window && window->visible;
}

HWND GetParent(HWND handle) {
    Window* window = FindWindowRecord(handle);
    return window ? window->parent : nullptr;
}

BOOL ShowWindow(HWND handle, int command) {
    Window* window = FindWindowRecord(handle);
    if (!window) return FALSE;
    bool wasVisible = window->visible;
    window->visible = command != SW_HIDE;
    // Children and dialogs have no window of their own at the backend, so only their flag changes.
    if (!window->IsTopLevel()) return wasVisible;

    ClientSize size = CurrentBackend().ShowWindow(handle, command);
    // Looked up again, as the window may have gone during the backend's call.
    window = FindWindowRecord(handle);
    if (!window) return wasVisible;
    bool firstShow = window->visible && !window->shownBefore;
    // Set before any message is sent, so that a nested ShowWindow from the handler does not count
    // as the first show again.
    if (window->visible) window->shownBefore = true;
    if (!SameSize(size, window->size)) {
        SetClientSize(handle, size, SizeTypeOf(command));
    } else if (firstShow) {
        // CreateWindow stored the starting size silently, so the first show reports it even though
        // nothing changed. When the size did change, SetClientSize has sent the message instead.
        SendMessage(handle, WM_SIZE, SizeTypeOf(command), SizeParam(size));
    }
    window = FindWindowRecord(handle);
    // Going from hidden to shown marks the whole client area; the painting itself waits for
    // UpdateWindow or the message loop.
    if (window && window->visible && !wasVisible) Invalidate(*window, nullptr, true);
    return wasVisible;
}

BOOL GetClientRect(HWND handle, RECT* rect) {
    Window* window = FindWindowRecord(handle);
    if (!window || !rect) return FALSE;
    *rect = RECT{0, 0, window->size.width, window->size.height};
    return TRUE;
}

int GetWindowText(HWND handle, char* text, int size) {
    Window* window = FindWindowRecord(handle);
    // With size 5 the title "Untitled" comes back as "Unti" and the result is 4.
    return window ? CopyText(window->title, text, size) : 0;
}

int GetWindowTextLength(HWND handle) {
    Window* window = FindWindowRecord(handle);
    // Does not count the closing NUL, so a buffer for the whole title needs one byte more.
    return window ? int(window->title.size()) : 0;
}

BOOL SetWindowText(HWND handle, const char* text) {
    Window* window = FindWindowRecord(handle);
    if (!window) return FALSE;
    window->title = text ? text : "";
    // A top-level title belongs to the backend's window; a dialog's caption or a control's text is
    // reported through the dialog that shows it.
    if (window->IsTopLevel())
        CurrentBackend().SetWindowTitle(handle, window->title.c_str());
    else
        TellDialogChanged(handle);
    return TRUE;
}

LONG GetWindowLong(HWND handle, int index) {
    Window* window = FindWindowRecord(handle);
    if (!window) return 0;
    if (index == GWL_STYLE) return LONG(window->style | (window->visible ? WS_VISIBLE : 0));
    if (index == GWL_ID) return window->id;
    return 0;
}

LONG_PTR SetWindowLongPtr(HWND handle, int index, LONG_PTR value) {
    Window* window = FindWindowRecord(handle);
    // 0 is also the result for a missing window or another index, so it does not prove that the
    // previous value was 0.
    if (!window || index != GWLP_USERDATA) return 0;
    LONG_PTR previous = window->userData;
    window->userData = value;
    return previous;
}

LONG_PTR GetWindowLongPtr(HWND handle, int index) {
    Window* window = FindWindowRecord(handle);
    return window && index == GWLP_USERDATA ? window->userData : 0;
}
