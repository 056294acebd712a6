// What the person does with the pointer over a window's client area and with the keys the
// program acts on (Esc, Home), passed to USER as input.
#pragma once

#include "platform/win_types.h"

#include <QWidget>

namespace platform::desktop {

// Watches the window and its client area for as long as the window lives.
void ForwardWindowInput(QWidget* window, QWidget* client, HWND handle);

} // namespace platform::desktop
