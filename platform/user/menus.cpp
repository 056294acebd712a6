// Menus, built from the menu resources; each pop-up is a menu of its own.
#include "platform/kernel/handle_table.h"
#include "platform/user/backend.h"
#include "platform/user/resources.h"
#include "platform/user/text_copy.h"
#include "platform/user/window_table.h"

using namespace platform::user;

namespace {

// Turns menu templates into menus behind handles, then reads and checks their items. Build makes
// the menu of each pop-up before it adds the menu that holds it, so an entry refers to its pop-up
// by handle alone. Calls that take a position go through EntryAt, while CheckMenuItem and
// GetMenuState go through FindItem, which also takes command ids. DestroyMenu takes a menu down
// together with its pop-ups.
constexpr UINT NoItem = 0xFFFFFFFF; // GetMenuItemID for a pop-up or a bad position
constexpr UINT PopupCountShift = 8;
constexpr UINT PopupCountMask = 0xFF;

struct MenuEntry {
    std::string text;
    UINT id = 0;
    HMENU popup;
    bool checked = false;
};

struct Menu : platform::HandleObject {
    std::vector<MenuEntry> entries;
};

using MenuHandles = platform::HandlesOfKind<HMENU, Menu, platform::HandleKind::Menu>;

HMENU Build(const std::vector<MenuItemTemplate>& items) {
    auto menu = std::make_unique<Menu>();
    for (const MenuItemTemplate& item : items)
        menu->entries.push_back(
            {item.text, item.popup ? 0 : item.id, item.popup ? Build(item.items) : HMENU()});
    return MenuHandles::Add(std::move(menu));
}

const MenuEntry* EntryAt(HMENU handle, int position) {
    Menu* menu = MenuHandles::Find(handle);
    if (!menu || position < 0 || position >= int(menu->entries.size())) return nullptr;
    return &menu->entries[std::size_t(position)];
}

// The item an item number names, and the menu and position it is at.
struct FoundItem {
    HMENU menu;
    int position = -1;
    MenuEntry* entry = nullptr;
};

// Searches depth first in entry order, so when an id occurs twice the first one met wins. A pop-up
// entry never matches by itself, even for command 0, which is the id Build gives it. The result
// names the inner menu that holds the item, and the position counts within that menu.
FoundItem FindByCommand(HMENU handle, UINT command) {
    Menu* menu = MenuHandles::Find(handle);
    if (!menu) return {};
    for (std::size_t i = 0; i < menu->entries.size(); ++i) {
        MenuEntry& entry = menu->entries[i];
        if (!entry.popup && entry.id == command) return {handle, int(i), &entry};
        if (entry.popup)
            if (FoundItem inner = FindByCommand(entry.popup, command); inner.entry) return inner;
    }
    return {};
}

// By position only the given menu is looked at, and the result may be a pop-up entry; by command
// the pop-ups are searched too.
FoundItem FindItem(HMENU handle, UINT item, UINT flags) {
    if (!(flags & MF_BYPOSITION)) return FindByCommand(handle, item);
    Menu* menu = MenuHandles::Find(handle);
    if (!menu || item >= menu->entries.size()) return {};
    return {handle, int(item), &menu->entries[item]};
}

} // namespace

namespace platform::user {

void ResetMenus() {
    for (HMENU menu : MenuHandles::All())
        MenuHandles::Remove(menu);
}

} // namespace platform::user

// Each call builds new menus with their own check marks, even for a name loaded before.
HMENU LoadMenu(HINSTANCE, const char* name) {
    const MenuTemplate* menu = FindMenuResource(name);
    return menu ? Build(menu->items) : nullptr;
}

BOOL DestroyMenu(HMENU handle) {
    Menu* menu = MenuHandles::Find(handle);
    if (!menu) return FALSE;
    // The pop-ups go first, while the entries that hold their handles still exist.
    for (const MenuEntry& entry : menu->entries)
        if (entry.popup) DestroyMenu(entry.popup);
    MenuHandles::Remove(handle);
    return TRUE;
}

HMENU GetMenu(HWND handle) {
    Window* window = FindWindowRecord(handle);
    return window ? window->menu : nullptr;
}

HMENU GetSubMenu(HMENU menu, int position) {
    const MenuEntry* entry = EntryAt(menu, position);
    return entry ? entry->popup : nullptr;
}

int GetMenuItemCount(HMENU handle) {
    Menu* menu = MenuHandles::Find(handle);
    return menu ? int(menu->entries.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    const MenuEntry* entry = EntryAt(menu, position);
    return entry && !entry->popup ? entry->id : NoItem;
}

int GetMenuString(HMENU menu, int position, char* text, int size) {
    const MenuEntry* entry = EntryAt(menu, position);
    return entry ? CopyText(entry->text, text, size) : 0;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    FoundItem found = FindItem(menu, item, flags);
    if (!found.entry || found.entry->popup) return NoMenuItem;
    DWORD before = found.entry->checked ? MF_CHECKED : MF_UNCHECKED;
    found.entry->checked = (flags & MF_CHECKED) != 0;
    // Told every time, not only on a change: the screen may show a checkable item differently.
    if (const Backend* backend = InstalledBackend())
        backend->MenuItemChanged(found.menu, found.position);
    return before;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    FoundItem found = FindItem(menu, item, flags);
    if (!found.entry) return NoMenuItem;
    if (found.entry->popup) {
        UINT count = UINT(GetMenuItemCount(found.entry->popup)) & PopupCountMask;
        // The entry count sits in bits 8 to 15: a pop-up of 3 entries gives MF_POPUP | 0x300.
        return MF_POPUP | count << PopupCountShift;
    }
    return found.entry->checked ? MF_CHECKED : MF_UNCHECKED;
}
