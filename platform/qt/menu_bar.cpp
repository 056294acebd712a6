#include "platform/qt/menu_bar.h"

#include "platform/qt/desktop_state.h"
#include "platform/user/user.h"

#include <QMenu>

namespace platform::desktop {
namespace {

constexpr int MenuTextSize = 256;

// Our menus have no mnemonics, so an "&" is shown as it is, never as an underline.
QString MenuText(HMENU menu, int position) {
    char text[MenuTextSize];
    GetMenuString(menu, position, text, MenuTextSize);
    return QString::fromUtf8(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

// target is the menu bar or a drop-down menu; both take actions.
void AddItems(QWidget* target, HMENU menu, HWND window) {
    int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        QString text = MenuText(menu, position);
        if (HMENU popup = GetSubMenu(menu, position)) {
            auto* dropDown = new QMenu(text, target);
            AddItems(dropDown, popup, window);
            target->addAction(dropDown->menuAction());
            continue;
        }
        auto* item = new QAction(text, target);
        UINT command = GetMenuItemID(menu, position);
        QObject::connect(item, &QAction::triggered,
                         [window, command] { QueueMenuCommand(window, command); });
        target->addAction(item);
    }
}

} // namespace

void BuildMenuBar(QMenuBar* bar, HMENU menu, HWND window) {
    // In the window, where USER counts it, never in a desktop-wide bar.
    bar->setNativeMenuBar(false);
    AddItems(bar, menu, window);
}

} // namespace platform::desktop
