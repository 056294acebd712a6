/*
 * Connects a window to its C++ object and turns messages into virtual calls and command handlers.
 * Create passes the object to CreateWindow, and Procedure stores it in the window's user data at
 * WM_CREATE; from then on messages go to HandleMessage. The link is cut on destruction, whether
 * the window goes first (Destroyed) or the object does (the destructor), and messages after that
 * get default handling.
 */
#include "platform/classlib/window.h"

#include <cstdint>
#include <typeinfo>

namespace {

constexpr DWORD MainWindowStyle = WS_OVERLAPPEDWINDOW;
constexpr UINT LibraryClassStyle = CS_HREDRAW | CS_VREDRAW;

TWindow* ObjectOf(HWND hwnd) {
    return reinterpret_cast<TWindow*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
}

void Detach(HWND hwnd) {
    SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
}

} // namespace

TWindow::TWindow(TWindow* parent, const char* title)
    : parent_(parent), title_(title ? title : ""), style_(MainWindowStyle) {}

TWindow::~TWindow() {
    if (!hwnd_) return;
    // The object is going: the window's last messages must not reach it.
    HWND hwnd = hwnd_;
    // Both links are cut before DestroyWindow, which sends WM_DESTROY at once. Destroyed therefore
    // does not run here, and deleting the object posts no quit message.
    hwnd_ = nullptr;
    Detach(hwnd);
    DestroyWindow(hwnd);
}

std::string TWindow::ClassName() const {
    // typeid gives the derived type only once construction is complete, so the name is asked for
    // in Create and not in the constructor.
    return std::string("Lumivex.") + typeid(*this).name();
}

bool TWindow::Create() {
    if (hwnd_) return true;
    std::string className = ClassName();
    WNDCLASS existing;
    // A class already registered is reused, so FillWindowClass runs for the first window of a C++
    // class and not for later ones; it cannot carry settings that differ per object.
    if (!GetClassInfo(nullptr, className.c_str(), &existing)) {
        WNDCLASS windowClass;
        windowClass.style = LibraryClassStyle;
        windowClass.lpfnWndProc = Procedure;
        windowClass.cbClsExtra = 0;
        windowClass.cbWndExtra = 0;
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.lpszClassName = className.c_str();
        FillWindowClass(windowClass);
        windowClass.lpszClassName = className.c_str(); // the library's name, whatever the hook did
        if (!RegisterClass(&windowClass)) return false;
    }
    HWND parent = parent_ ? parent_->Handle() : HWND();
    CreateWindow(className.c_str(), title_.c_str(), style_, CW_USEDEFAULT, CW_USEDEFAULT,
                 CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr, nullptr, this);
    // Procedure sets hwnd_ during WM_CREATE, inside the CreateWindow call, so an empty handle here
    // means that no window was made.
    return bool(hwnd_);
}

void TWindow::Show(int showCommand) {
    ShowWindow(hwnd_, showCommand);
}

void TWindow::FillWindowClass(WNDCLASS&) {}

void TWindow::PaintWindow(HDC, PAINTSTRUCT&) {}

void TWindow::FilesDropped(HDROP drop) {
    DragFinish(drop);
}

void TWindow::BindCommand(UINT number, TCommandHandler handler) {
    commands_[number] = std::move(handler);
}

LRESULT TWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        auto* self = static_cast<TWindow*>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams);
        // Set before the message is passed on, so HandleMessage already has a valid handle for
        // WM_CREATE itself.
        self->hwnd_ = hwnd;
        SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    TWindow* self = ObjectOf(hwnd);
    return self ? self->HandleMessage(message, wParam, lParam)
                : DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT TWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_COMMAND:
        if (lParam != 0) break; // a control's notification, not a menu command
        MenuCommand(LOWORD(DWORD(wParam)));
        return 0;
    case WM_DESTROY:
        Destroyed();
        return 0;
    case WM_DROPFILES:
        FilesDropped(HDROP(std::uint32_t(wParam)));
        return 0;
    case WM_KEYDOWN:
    case WM_MOUSEWHEEL:
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        // Input the hook declines goes on to DefWindowProc.
        if (PersonInput(message, wParam, lParam)) return 0;
        break;
    default:
        break;
    }
    return DefWindowProc(hwnd_, message, wParam, lParam);
}

void TWindow::Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd_, &paint);
    PaintWindow(dc, paint);
    EndPaint(hwnd_, &paint);
}

void TWindow::MenuCommand(UINT number) {
    auto it = commands_.find(number);
    // The second test skips a number bound to an empty function, which would throw when called.
    if (it != commands_.end() && it->second) it->second();
}

void TWindow::Destroyed() {
    // Detach needs the handle, so it comes before the handle is cleared. With the handle cleared,
    // the destructor has nothing left to destroy.
    Detach(hwnd_);
    hwnd_ = nullptr;
    if (endsApplication_) PostQuitMessage(0);
}
