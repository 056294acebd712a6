// Inside the desktop backend: the cursor that USER set, and the arrow that a message box or dialog
// shows over itself while it runs (the wait cursor of a drawing run would say it cannot be used).
#pragma once

#include "platform/user/backend.h"

namespace platform::desktop {

void ApplyCursor(user::CursorShape shape);

class ArrowWhileModal {
  public:
    ArrowWhileModal();
    ~ArrowWhileModal();
    ArrowWhileModal(const ArrowWhileModal&) = delete;
    ArrowWhileModal& operator=(const ArrowWhileModal&) = delete;
};

} // namespace platform::desktop
