// The mouse capture and the cursor. Both are the backend's to show; USER keeps who has them.
#include "platform/user/internals.h"
#include "platform/user/window_table.h"

using namespace platform::user;

namespace {

// The system's two cursors have fixed handles.
const HCURSOR ArrowCursor(1u);
const HCURSOR WaitCursor(2u);

struct Pointer {
    HCURSOR cursor = ArrowCursor;
    HWND capture;
};

Pointer& pointer() {
    static Pointer p;
    return p;
}

} // namespace

namespace platform::user {

CursorShape ShapeOfCursor(HCURSOR cursor) {
    if (cursor == ArrowCursor) return CursorShape::Arrow;
    if (cursor == WaitCursor) return CursorShape::Wait;
    return CursorShape::Hidden;
}

void ResetCursorAndCapture() {
    pointer() = Pointer{};
}

} // namespace platform::user

HWND SetCapture(HWND window) {
    if (!IsWindow(window)) return nullptr;
    HWND previous = GetCapture();
    pointer().capture = window;
    CurrentBackend().SetCapture(window);
    return previous;
}

void ReleaseCapture() {
    if (!pointer().capture) return;
    pointer().capture = nullptr;
    CurrentBackend().SetCapture(nullptr);
}

HWND GetCapture() {
    return IsWindow(pointer().capture) ? pointer().capture : nullptr;
}

HCURSOR LoadCursor(HINSTANCE, int id) {
    if (id == IDC_ARROW) return ArrowCursor;
    if (id == IDC_WAIT) return WaitCursor;
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    if (cursor && ShapeOfCursor(cursor) == CursorShape::Hidden) return nullptr; // not a cursor
    HCURSOR previous = pointer().cursor;
    pointer().cursor = cursor;
    CurrentBackend().SetCursor(ShapeOfCursor(cursor));
    return previous;
}
