// Modal dialogs: one Qt dialog for each DialogBox call while it runs.
#include "platform/qt/backend_operations.h"
#include "platform/qt/desktop_state.h"
#include "platform/qt/dialog_window.h"
#include "platform/qt/modal_cursor.h"
#include "platform/qt/owner_widget.h"

#include <algorithm>
#include <QPointer>

namespace platform::desktop {

void RunDialog(user::DialogSession& session) {
    ArrowWhileModal arrow;
    // On the heap and watched: its owner may go while it runs.
    auto* dialog = new DesktopDialog(session, OwnerWidget(session.Owner()));
    QPointer<DesktopDialog> alive = dialog;
    state().dialogs.push_back(dialog);
    dialog->Run();
    std::erase(state().dialogs, dialog);
    delete alive.data();
}

void DialogChanged(user::DialogSession& session, HWND changed) {
    for (DesktopDialog* dialog : state().dialogs)
        if (&dialog->Session() == &session) dialog->Refresh(changed);
}

} // namespace platform::desktop
