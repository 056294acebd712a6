// The cursor, the mouse capture and the beep.
#include "platform/qt/backend_operations.h"
#include "platform/qt/desktop_state.h"
#include "platform/qt/modal_cursor.h"

#include <QApplication>

namespace platform::desktop {

void ApplyCursor(user::CursorShape shape) {
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    if (shape == user::CursorShape::Wait) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (shape == user::CursorShape::Hidden) QGuiApplication::setOverrideCursor(Qt::BlankCursor);
}

ArrowWhileModal::ArrowWhileModal() {
    ApplyCursor(user::CursorShape::Arrow);
}

ArrowWhileModal::~ArrowWhileModal() {
    ApplyCursor(state().cursor);
}

void SetCursorShape(user::CursorShape shape) {
    state().cursor = shape;
    ApplyCursor(shape);
}

// The capture is held for the length of a drawing run, and a run lets no input in (presenting
// holds it back), so nothing the mouse does can reach another of our windows meanwhile. Grabbing
// the pointer for the whole desktop would only lock the person out of their other programs.
void SetMouseCapture(HWND) {}

void Beep(UINT) {
    QApplication::beep();
}

} // namespace platform::desktop
