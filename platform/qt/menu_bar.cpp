#include "platform/qt/menu_bar.h"

#include "platform/qt/desktop_state.h"
#include "platform/user/user.h"

#include <QMenu>

namespace platform::desktop {
namespace {

constexpr int MenuTextSize = 256;
// Where an action keeps the USER item it stands for.
constexpr const char* MenuProperty = "lumivexMenu";
constexpr const char* PositionProperty = "lumivexPosition";

// Our menus have no mnemonics, so an "&" is shown as it is, never as an underline.
QString MenuText(HMENU menu, int position) {
    char text[MenuTextSize];
    GetMenuString(menu, position, text, MenuTextSize);
    return QString::fromUtf8(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

bool Checked(HMENU menu, int position) {
    UINT state = GetMenuState(menu, UINT(position), MF_BYPOSITION);
    return state != NoMenuItem && (state & MF_CHECKED);
}

// An item shows a box once the program has set its mark (to checked, or back to unchecked): the
// empty box then tells that it can be checked. The other items look as they always did.
void ShowState(QAction* item, HMENU menu, int position) {
    bool checked = Checked(menu, position);
    if (checked) item->setCheckable(true);
    if (item->isCheckable()) item->setChecked(checked);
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
        item->setProperty(MenuProperty, menu.value);
        item->setProperty(PositionProperty, position);
        ShowState(item, menu, position);
        UINT command = GetMenuItemID(menu, position);
        // Qt toggles a checkable action by itself; the mark is the program's to set, so USER's
        // state is shown again until the program changes it.
        QObject::connect(item, &QAction::triggered, [item, menu, position, window, command] {
            ShowState(item, menu, position);
            QueueMenuCommand(window, command);
        });
        target->addAction(item);
    }
}

} // namespace

void BuildMenuBar(QMenuBar* bar, HMENU menu, HWND window) {
    // In the window, where USER counts it, never in a desktop-wide bar.
    bar->setNativeMenuBar(false);
    AddItems(bar, menu, window);
}

void ShowMenuItemState(QWidget* bar, HMENU menu, int position) {
    for (QAction* item : bar->findChildren<QAction*>())
        if (item->property(MenuProperty).toUInt() == menu.value &&
            item->property(PositionProperty).toInt() == position) {
            item->setCheckable(true);
            ShowState(item, menu, position);
        }
}

} // namespace platform::desktop
