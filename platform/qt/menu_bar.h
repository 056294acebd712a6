// A window's menu bar, made from its HMENU: the same texts in the same order, pop-ups as drop-down
// menus; choosing an item queues its command for USER.
#pragma once

#include "platform/win_types.h"

#include <QMenuBar>

namespace platform::desktop {

void BuildMenuBar(QMenuBar* bar, HMENU menu, HWND window);
// The program set the state of the item at position in menu: bar shows it, if it holds the item.
void ShowMenuItemState(QWidget* bar, HMENU menu, int position);

} // namespace platform::desktop
