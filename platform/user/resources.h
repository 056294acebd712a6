// The program's resources: menu templates, dialog templates and icons, registered by name before
// the program uses them (the compiled resources do that at start-up) and found by LoadMenu,
// DialogBox and LoadIcon.
//
// Names ignore case. A number n (MAKEINTRESOURCE(n)) and the string "#n" name the same resource,
// so the file dialog's template can be registered as "#32512" and found by either form.
#pragma once

#include "platform/gdi/surface.h"
#include "platform/win_types.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::user {

struct MenuItemTemplate {
    std::string text;
    UINT id = 0; // the command a menu item sends; not used by a pop-up
    bool popup = false;
    std::vector<MenuItemTemplate> items; // a pop-up's items
};

struct MenuTemplate {
    std::vector<MenuItemTemplate> items; // the menu bar, left to right
};

inline MenuItemTemplate MenuCommand(std::string text, UINT id) {
    return {std::move(text), id, false, {}};
}
inline MenuItemTemplate MenuPopup(std::string text, std::vector<MenuItemTemplate> items) {
    return {std::move(text), 0, true, std::move(items)};
}

// Dialog geometry is in dialog units: a quarter of the font's average character width across,
// an eighth of its height down.
struct DialogRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

enum class ControlKind : std::uint8_t {
    LeftText,    // static text, left-aligned
    CentredText, // static text, centred
    Edit,        // a one-line edit field
    ListBox,     // LBS_SORT in the style keeps it sorted
    PushButton,
    DefaultPushButton, // what Enter presses
    Icon,              // shows the icon that its text names
};

struct DialogControlTemplate {
    int id = 0;
    ControlKind kind = ControlKind::LeftText;
    std::string text;
    DWORD style = 0; // WS_TABSTOP, WS_BORDER, LBS_SORT ...
    DialogRect rect;
};

struct DialogTemplate {
    std::string caption;
    DWORD style = 0;
    DialogRect rect; // x and y from the owner's client origin
    std::string fontName;
    int fontSize = 0; // points
    std::vector<DialogControlTemplate> controls;
};

// A 32 x 32 picture in 16 colours.
struct IconImage {
    static constexpr int Size = 32;
    static constexpr int Colours = 16;
    std::array<COLORREF, Colours> palette{};
    std::array<std::uint8_t, Size * Size> indices{}; // row-major, top row first; each < Colours
};

// The icon as pixels; an index outside the palette shows black.
Surface IconSurface(const IconImage& icon);

// The key a name is registered and found under: "#n" for a number, upper case for a string.
std::string ResourceKey(const char* name);

// Registering a name again replaces the resource of that kind.
void RegisterMenuResource(const char* name, MenuTemplate menu);
void RegisterDialogResource(const char* name, DialogTemplate dialog);
void RegisterIconResource(const char* name, IconImage icon);

// Null when there is no such resource. The pointer stays valid while the program runs.
const MenuTemplate* FindMenuResource(const char* name);
const DialogTemplate* FindDialogResource(const char* name);
const IconImage* FindIconResource(const char* name);

} // namespace platform::user
