// Inside the desktop backend: where a message box or dialog is placed.
#pragma once

#include "platform/win_types.h"

class QWidget;

namespace platform::desktop {

// What a message box or dialog of this owner is placed over: its window, its running dialog,
// else the program's main window; null when there is none.
QWidget* OwnerWidget(HWND owner);

} // namespace platform::desktop
