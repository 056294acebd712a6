/*
 * Turns an owner handle into the widget that a modal box takes as its Qt parent.
 */
#include "platform/qt/owner_widget.h"

#include "platform/qt/desktop_state.h"
#include "platform/qt/desktop_window.h"
#include "platform/qt/dialog_window.h"
#include "platform/user/internals.h"

namespace platform::desktop {

QWidget* OwnerWidget(HWND owner) {
    if (DesktopWindow* window = FindDesktopWindow(owner)) return window;
    for (DesktopDialog* dialog : state().dialogs)
        if (dialog->Session().Dialog() == owner) return dialog;
    // A handle that matches neither a window nor a dialog falls back here.
    return FindDesktopWindow(user::MainWindow());
}

} // namespace platform::desktop
