// Inside USER: the record behind each HWND, and the table that holds them.
#pragma once

#include "platform/gdi/surface.h"
#include "platform/kernel/handle_table.h"
#include "platform/user/backend.h"
#include "platform/user/resources.h"
#include "platform/user/user.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::user {

// What a dialog control holds beyond its window text.
struct ControlState {
    ControlKind kind = ControlKind::LeftText;
    std::vector<std::string> items; // list box
    int selection = -1;             // list box; -1: none
    int limit = 0;                  // edit field: most characters typed
};

// What a modal dialog's window holds.
struct DialogState {
    DLGPROC proc = nullptr;
    DialogSession* session = nullptr; // the DialogBox call that runs it
    bool running = false;             // the backend has it (RunDialog)
};

struct Window : HandleObject {
    HWND handle;
    std::string className;
    UINT classStyle = 0;
    HBRUSH background;
    HICON icon;
    WNDPROC proc = nullptr;
    std::string title;
    DWORD style = 0;
    HWND parent;
    int id = 0; // a control's id
    HMENU menu;
    LONG_PTR userData = 0;

    ClientSize size;
    bool ownsPixels = false; // top-level windows have pixels; dialogs and controls do not
    Surface pixels;          // the client area, as shown on screen
    bool visible = false;
    bool shownBefore = false;
    bool destroying = false;
    bool acceptsFiles = false; // DragAcceptFiles

    bool needsPaint = false;
    bool needsErase = false;
    RECT invalid;   // the part that needs painting, while needsPaint
    RECT paintArea; // the part BeginPaint took, until EndPaint

    std::vector<HDC> dcs; // lent by GetDC and BeginPaint, not yet given back

    std::unique_ptr<ControlState> control;
    std::unique_ptr<DialogState> dialog;
    std::unique_ptr<BackendWindow> backend; // what the backend keeps of a top-level window

    bool IsTopLevel() const { return !(style & WS_CHILD) && !dialog; }
};

Window* FindWindowRecord(HWND window);
HWND AddWindowRecord(std::unique_ptr<Window> window);
// Frees the record and the DCs it lent; sends nothing.
void RemoveWindowRecord(HWND window);
// The live windows, oldest first.
std::vector<HWND> WindowsInCreationOrder();
std::vector<HWND> ChildrenOf(HWND window);

// Windows with pixels tell the backend when drawing calls change them.
void ConnectPixels(Window& window);

// Sets the client size: the pixels keep their top-left part, WM_SIZE is sent, the window needs
// painting. Nothing happens when the size stays.
void SetClientSize(HWND window, ClientSize size, WPARAM sizeType);
void Invalidate(Window& window, const RECT* area, bool erase);
// Posts WM_DROPFILES with the files when the window accepts them.
void PostDroppedFiles(HWND window, const std::vector<std::string>& files);

// The dialog whose control (or caption) changed is told to the backend while it runs.
void TellDialogChanged(HWND changed);

// The parts of USER's state that ResetState starts afresh.
void ResetWindows();
void ResetMessageQueue();
void ResetClipboard();
void ResetCursorAndCapture();
void ResetMenus();

} // namespace platform::user
