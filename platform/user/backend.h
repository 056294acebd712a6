// The backend: what USER needs from the world outside the program, as one table of operations.
//
// A backend only shows things and delivers what the person does; every rule of USER (messages,
// painting, dialog behaviour, the clipboard's ownership) stays in USER. Two backends exist: the
// headless one (platform/headless/) and the desktop one (platform/qt/); each program installs
// one at its start (program.h). Every operation is called on the program's one thread, and
// every one must be filled in.
#pragma once

#include "platform/gdi/surface.h"
#include "platform/user/program.h"
#include "platform/win_types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform::user {

class DialogSession;

struct ClientSize {
    int width = 0;
    int height = 0;
};

enum class CursorShape : std::uint8_t { Hidden, Arrow, Wait };

// What a backend is told of a new top-level window. Its menu is read with GetMenuItemCount,
// GetMenuString, GetMenuItemID, GetMenuState and GetSubMenu; its icon with FindIcon
// (internals.h).
struct WindowSetup {
    const char* title = "";
    DWORD style = 0;
    HMENU menu;
    HICON icon;
    // The outer size and place CreateWindow was given; CW_USEDEFAULT leaves them to the backend.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// One thing the person did.
struct InputEvent {
    enum class Kind : std::uint8_t {
        None,         // nothing is waiting (only when the caller did not ask to wait)
        MenuCommand,  // a menu item was chosen: command
        Close,        // the window is to close (system menu, Alt+F4, the frame's button)
        Resized,      // the window's client area is now size; sizeType as WM_SIZE's wParam
        Uncovered,    // area of the window must be painted again
        FilesDropped, // files were dropped on the window: their full paths
        Key,          // a key went down: key (VK_...)
        Wheel,        // the wheel turned by wheelDelta with the pointer at point
        ButtonDown,   // the left button went down at point
        ButtonUp,     // the left button came up at point
        PointerMoved, // the pointer moved to point; buttonHeld while the left button is down
        End,          // no input will ever come again
    };
    Kind kind = Kind::None;
    HWND window; // null: the program's main window at the time the event is taken
    UINT command = 0;
    ClientSize size;
    WPARAM sizeType = 0;
    RECT area;
    std::vector<std::string> files;
    WPARAM key = 0;
    POINT point; // in the window's client coordinates
    int wheelDelta = 0;
    bool buttonHeld = false;

    // The events as the backends make them.
    static InputEvent OfKind(Kind kind, HWND window = nullptr) {
        InputEvent event;
        event.kind = kind;
        event.window = window;
        return event;
    }
    static InputEvent MenuCommandFor(HWND window, UINT command) {
        InputEvent event = OfKind(Kind::MenuCommand, window);
        event.command = command;
        return event;
    }
    static InputEvent ResizedTo(HWND window, ClientSize size, WPARAM sizeType) {
        InputEvent event = OfKind(Kind::Resized, window);
        event.size = size;
        event.sizeType = sizeType;
        return event;
    }
    static InputEvent UncoveredArea(HWND window, RECT area) {
        InputEvent event = OfKind(Kind::Uncovered, window);
        event.area = area;
        return event;
    }
    static InputEvent DroppedOn(HWND window, std::vector<std::string> files) {
        InputEvent event = OfKind(Kind::FilesDropped, window);
        event.files = std::move(files);
        return event;
    }
    static InputEvent KeyDown(HWND window, WPARAM key) {
        InputEvent event = OfKind(Kind::Key, window);
        event.key = key;
        return event;
    }
    static InputEvent Pointer(Kind kind, HWND window, POINT point, bool buttonHeld = false,
                              int wheelDelta = 0) {
        InputEvent event = OfKind(kind, window);
        event.point = point;
        event.buttonHeld = buttonHeld;
        event.wheelDelta = wheelDelta;
        return event;
    }
};

struct Backend {
    const char* name;

    // A top-level window appears (not yet shown); returns its client size.
    ClientSize (*CreateWindow)(HWND window, const WindowSetup& setup);
    void (*DestroyWindow)(HWND window);
    // Shows, hides, maximises or restores; returns the client size the window then has. For
    // SW_SHOWMAXIMIZED that is the screen's work area less caption and menu bar.
    ClientSize (*ShowWindow)(HWND window, int command);
    void (*SetWindowTitle)(HWND window, const char* title);
    // CheckMenuItem set the state of the item at position in menu (a window's menu bar or one of
    // its pop-ups); it is read with GetMenuState(menu, position, MF_BYPOSITION).
    void (*MenuItemChanged)(HMENU menu, int position);

    // Put the window's pixels on screen now.
    void (*Present)(HWND window, const Surface& pixels);
    // Drawing calls changed the pixels; a backend may show them now and then (a drawing run
    // processes no messages, yet the picture should grow on screen).
    void (*PixelsDrawn)(HWND window, const Surface& pixels);

    // The next input event. With wait, blocks until there is one (End when none will come);
    // without, returns None when nothing is waiting.
    InputEvent (*NextInput)(bool wait);
    // Without taking any other input, and without waiting: whether the person pressed Esc or
    // asked for window (or the program) to close since the last look. A close request stays as
    // input, for NextInput to give once the program takes input again.
    bool (*PeekStop)(HWND window);

    // A modal message box; returns the button chosen (IDOK, IDYES ...).
    int (*MessageBox)(HWND owner, const char* text, const char* caption, UINT type);
    // Lets the person use a modal dialog until dialog.Ended(), acting through the session's
    // operations; returning before that gives the dialog up.
    void (*RunDialog)(DialogSession& dialog);
    // The dialog's program changed a control (or, for the dialog's own handle, the caption)
    // while RunDialog runs.
    void (*DialogChanged)(DialogSession& dialog, HWND changed);

    void (*SetCursor)(CursorShape shape);
    void (*SetCapture)(HWND window); // null: released
    void (*Beep)(UINT type);
    // The clipboard's contents after CloseClipboard: a bitmap's pixels and an SVG picture's
    // text, each null when the clipboard holds none.
    void (*SetClipboardContents)(const Surface* pixels, const std::string* svg);
};

// What a backend keeps of one of its top-level windows travels with USER's record of the window:
// the backend attaches it in CreateWindow, finds it again through the handle, and the record
// destroys it when the window goes (after the backend's DestroyWindow). Attaching null drops it.
struct BackendWindow {
    virtual ~BackendWindow() = default;
};
void AttachBackendWindow(HWND window, std::unique_ptr<BackendWindow> data);
// The backend's data of the window, when it is of type T; null for a bad handle, a window
// without data, or data another backend attached.
BackendWindow* FindBackendWindow(HWND window);
template <typename T>
T* FindBackendWindow(HWND window) {
    return dynamic_cast<T*>(FindBackendWindow(window));
}

// The backend in use. With none installed this writes why to standard error and aborts: a
// program that forgot to install one must not carry on as if it had a screen.
const Backend& CurrentBackend();
// The installed backend, or null: for code that must not need one (a backend uninstalling
// itself).
const Backend* InstalledBackend();

} // namespace platform::user
