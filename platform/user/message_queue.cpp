// The message queue: posted messages, the quit request, WM_PAINT, and the backend's input.
#include "platform/user/internals.h"
#include "platform/user/window_table.h"

#include <deque>

using namespace platform::user;

namespace {

// Feeds the message loop from posted messages, a quit flag, windows that need painting and the
// backend's input. GetMessage and PeekMessage first look for something waiting, and ask the
// backend for an event only when nothing matches. TakeInput turns that event into posted messages
// or direct changes to a window, and the search runs again. DispatchMessage then hands the message
// to the window's procedure through SendMessage, which bypasses the queue.
struct Queue {
    std::deque<MSG> posted;
    bool quit = false;
    int quitCode = 0;
    // Set when input ran out and WM_CLOSE went to the top-level windows; input wanted again
    // after that ends the loop.
    bool closedForEnd = false;
};

Queue& queue() {
    static Queue q;
    return q;
}

// Two zeros mean no filter; otherwise both ends are included.
bool InRange(UINT message, UINT first, UINT last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

// Climbs only through WS_CHILD windows, so a top-level window does not count as part of its
// parent. The comparison comes before the record lookup, so a message left for a destroyed window
// still matches a filter on that same handle.
bool IsOrDescendsFrom(HWND window, HWND ancestor) {
    while (window) {
        if (window == ancestor) return true;
        Window* record = FindWindowRecord(window);
        if (!record || !(record->style & WS_CHILD)) return false;
        window = record->parent;
    }
    return false;
}

bool ForFilter(HWND window, HWND filter) {
    return !filter || IsOrDescendsFrom(window, filter);
}

// Takes the oldest message that passes both filters; those skipped stay queued in their order.
bool TakePosted(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
    std::deque<MSG>& posted = queue().posted;
    for (auto it = posted.begin(); it != posted.end(); ++it) {
        if (!InRange(it->message, first, last) || !ForFilter(it->hwnd, filter)) continue;
        *msg = *it;
        if (remove) posted.erase(it);
        return true;
    }
    return false;
}

// The quit request is a flag and not a queued message, so it has no place among the posted ones.
// The window filter does not hold it back, but the message range does.
bool TakeQuit(MSG* msg, UINT first, UINT last, bool remove) {
    if (!queue().quit || !InRange(WM_QUIT, first, last)) return false;
    *msg = MSG{nullptr, WM_QUIT, WPARAM(queue().quitCode), 0};
    if (remove) queue().quit = false;
    return true;
}

// WM_PAINT stays until BeginPaint validates the window, whatever the caller removes.
bool TakePaint(MSG* msg, HWND filter, UINT first, UINT last) {
    if (!InRange(WM_PAINT, first, last)) return false;
    for (HWND handle : WindowsInCreationOrder()) {
        Window* window = FindWindowRecord(handle);
        if (!window->needsPaint || !window->visible || !ForFilter(handle, filter)) continue;
        *msg = MSG{handle, WM_PAINT, 0, 0};
        return true;
    }
    return false;
}

// The order matters: posted messages come before the quit request, so a WM_CLOSE already queued is
// handled before the loop ends. Painting comes last, which lets several invalidations merge into
// one WM_PAINT.
bool TakeWaiting(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
    return TakePosted(msg, filter, first, last, remove) || TakeQuit(msg, first, last, remove) ||
           TakePaint(msg, filter, first, last);
}

void CloseTopLevelWindows() {
    bool any = false;
    for (HWND handle : WindowsInCreationOrder()) {
        if (!FindWindowRecord(handle)->IsTopLevel()) continue;
        PostMessage(handle, WM_CLOSE, 0, 0);
        any = true;
    }
    // The first end of input gives the windows a chance to close. If it comes again with no other
    // input between, a window that ignored WM_CLOSE can't keep the loop alive.
    if (!any || queue().closedForEnd) PostQuitMessage(0);
    queue().closedForEnd = true;
}

// Each coordinate keeps its low 16 bits: the point (-1, 5) becomes 0x0005FFFF.
LPARAM PointParameter(POINT point) {
    return LPARAM(MAKELONG(WORD(point.x), WORD(point.y)));
}

// Turns one input event into what it means for the windows.
void TakeInput(const InputEvent& event) {
    if (event.kind == InputEvent::Kind::None) return;
    if (event.kind == InputEvent::Kind::End) return CloseTopLevelWindows();
    queue().closedForEnd = false;
    // An event that names no window goes to the main one; with no live target it is dropped.
    HWND target = event.window ? event.window : MainWindow();
    if (!IsWindow(target)) return;
    switch (event.kind) {
    case InputEvent::Kind::MenuCommand:
        PostMessage(target, WM_COMMAND, WPARAM(MAKELONG(WORD(event.command), 0)), 0);
        break;
    case InputEvent::Kind::Close:
        PostMessage(target, WM_CLOSE, 0, 0);
        break;
    case InputEvent::Kind::Resized:
        SetClientSize(target, event.size, event.sizeType);
        break;
    case InputEvent::Kind::Uncovered:
        Invalidate(*FindWindowRecord(target), &event.area, true);
        break;
    case InputEvent::Kind::FilesDropped:
        PostDroppedFiles(target, event.files);
        break;
    case InputEvent::Kind::Key:
        PostMessage(target, WM_KEYDOWN, event.key, 0);
        break;
    case InputEvent::Kind::Wheel:
        // The delta goes in the high word: -120 is stored there as 0xFF88.
        PostMessage(target, WM_MOUSEWHEEL, WPARAM(MAKELONG(0, WORD(event.wheelDelta))),
                    PointParameter(event.point));
        break;
    case InputEvent::Kind::ButtonDown:
        PostMessage(target, WM_LBUTTONDOWN, MK_LBUTTON, PointParameter(event.point));
        break;
    case InputEvent::Kind::ButtonUp:
        PostMessage(target, WM_LBUTTONUP, 0, PointParameter(event.point));
        break;
    case InputEvent::Kind::PointerMoved:
        PostMessage(target, WM_MOUSEMOVE, event.buttonHeld ? MK_LBUTTON : 0,
                    PointParameter(event.point));
        break;
    default:
        break;
    }
}

} // namespace

namespace platform::user {

void ResetMessageQueue() {
    queue() = Queue{};
}

} // namespace platform::user

BOOL GetMessage(MSG* msg, HWND window, UINT first, UINT last) {
    if (!msg) return FALSE;
    // Messages that fail the filter stay queued while this waits for more input.
    while (!TakeWaiting(msg, window, first, last, true))
        TakeInput(CurrentBackend().NextInput(true));
    return msg->message != WM_QUIT;
}

BOOL PeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
    if (!msg) return FALSE;
    bool take = (remove & PM_REMOVE) != 0;
    if (TakeWaiting(msg, window, first, last, take)) return TRUE;
    // Input that makes no message (for a window gone since, say) is not the end of the input.
    for (;;) {
        InputEvent event = CurrentBackend().NextInput(false);
        // Only a wait for input closes windows.
        if (event.kind == InputEvent::Kind::None || event.kind == InputEvent::Kind::End)
            return FALSE;
        // Even a peek that removes nothing moves input from the backend into the queue.
        TakeInput(event);
        if (TakeWaiting(msg, window, first, last, take)) return TRUE;
    }
}

BOOL TranslateMessage(const MSG*) {
    return FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && !IsWindow(window)) return FALSE;
    queue().posted.push_back(MSG{window, message, wParam, lParam});
    return TRUE;
}

LRESULT SendMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = FindWindowRecord(handle);
    if (!window) return 0;
    // The record is not used after the call, since the procedure may destroy the window.
    WNDPROC proc = window->proc;
    return proc ? proc(handle, message, wParam, lParam)
                : DefWindowProc(handle, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
    queue().quit = true;
    queue().quitCode = exitCode;
}
