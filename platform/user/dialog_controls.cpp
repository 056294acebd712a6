/*
 * Makes the controls of a dialog as child window records and answers the list box and edit
 * messages sent to them. CreateControl gives each record ControlProc as its procedure, which picks
 * the handling by the control's kind and leaves the rest to DefWindowProc. Handlers that change
 * the items, the selection or the limit then call TellDialogChanged, so that a running dialog's
 * backend can follow.
 */
#include "platform/user/dialog_controls.h"

#include "platform/user/window_table.h"

#include <algorithm>
#include <cctype>
#include <cstring>

using namespace platform::user;

namespace {

// The system font's average character width and height, in pixels.
constexpr WORD BaseUnitWidth = 8;
constexpr WORD BaseUnitHeight = 16;
// A dialog unit is a quarter of the base width across and an eighth of the base height down, which
// here makes 2 pixels either way.
constexpr int UnitsPerBaseWidth = 4;
constexpr int UnitsPerBaseHeight = 8;

bool LessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // The casts matter: toupper is undefined for a negative char, which bytes above 127 can
        // be.
        return std::toupper(static_cast<unsigned char>(x)) <
               std::toupper(static_cast<unsigned char>(y));
    });
}

LRESULT AddString(HWND handle, Window& window, const char* text) {
    if (!text) return LB_ERR;
    std::vector<std::string>& items = window.control->items;
    auto at = items.end();
    // upper_bound puts a new string after those equal to it: adding "beta" to "Alpha", "Beta",
    // "Gamma" gives index 2. It relies on the items being sorted already.
    if (window.style & LBS_SORT)
        at = std::upper_bound(items.begin(), items.end(), std::string(text), LessIgnoringCase);
    // Taken before the insert, which invalidates the iterator.
    LRESULT index = at - items.begin();
    items.insert(at, text);
    TellDialogChanged(handle);
    return index;
}

LRESULT SetSelection(HWND handle, Window& window, int index) {
    ControlState& list = *window.control;
    // -1 is let through to clear the selection; in an empty list it is the only index accepted.
    if (index < -1 || index >= int(list.items.size())) return LB_ERR;
    list.selection = index;
    TellDialogChanged(handle);
    return index == -1 ? LB_ERR : index; // -1 clears it and answers LB_ERR, as documented
}

LRESULT ListBoxMessage(HWND handle, Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
    ControlState& list = *window.control;
    // A caller's -1 arrives as a huge unsigned wParam, and the cast turns it back into -1.
    int index = int(wParam);
    bool valid = index >= 0 && index < int(list.items.size());
    switch (message) {
    case LB_ADDSTRING:
        return AddString(handle, window, reinterpret_cast<const char*>(lParam));
    case LB_RESETCONTENT:
        list.items.clear();
        // The old index would point to an item that is gone.
        list.selection = -1;
        TellDialogChanged(handle);
        return 0;
    case LB_SETCURSEL:
        return SetSelection(handle, window, index);
    case LB_GETCURSEL:
        return list.selection >= 0 ? list.selection : LB_ERR;
    case LB_GETCOUNT:
        return LRESULT(list.items.size());
    case LB_GETTEXTLEN:
        return valid ? LRESULT(list.items[std::size_t(index)].size()) : LB_ERR;
    case LB_GETTEXT: {
        char* buffer = reinterpret_cast<char*>(lParam);
        if (!valid || !buffer) return LB_ERR;
        const std::string& item = list.items[std::size_t(index)];
        // Copies the terminating zero too, so the caller's buffer needs one byte more than
        // LB_GETTEXTLEN answers.
        std::memcpy(buffer, item.c_str(), item.size() + 1);
        return LRESULT(item.size());
    }
    default:
        return DefWindowProc(handle, message, wParam, lParam);
    }
}

LRESULT ControlProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = FindWindowRecord(handle);
    if (!window || !window->control) return 0;
    switch (window->control->kind) {
    case ControlKind::ListBox:
        return ListBoxMessage(handle, *window, message, wParam, lParam);
    case ControlKind::Edit:
        if (message == EM_LIMITTEXT) {
            // A wParam of 0 brings back the default limit. Text already in the field is not
            // shortened.
            window->control->limit = wParam ? int(wParam) : DefaultEditLimit;
            TellDialogChanged(handle);
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProc(handle, message, wParam, lParam);
}

} // namespace

namespace platform::user {

// A control of 50 by 14 units becomes 50 * 8 / 4 = 100 by 14 * 16 / 8 = 28 pixels.
RECT DialogUnitsToPixels(const RECT& units) {
    auto across = [](int u) { return u * BaseUnitWidth / UnitsPerBaseWidth; };
    auto down = [](int u) { return u * BaseUnitHeight / UnitsPerBaseHeight; };
    return RECT{across(units.left), down(units.top), across(units.right), down(units.bottom)};
}

HWND CreateControl(HWND dialog, const DialogControlTemplate& control) {
    auto window = std::make_unique<Window>();
    window->className = "control";
    window->proc = ControlProc;
    window->title = control.text;
    window->style = (control.style | WS_CHILD) & ~WS_VISIBLE;
    window->visible = true;
    window->parent = dialog;
    window->id = control.id;
    RECT pixels = DialogUnitsToPixels(RECT{0, 0, control.rect.width, control.rect.height});
    window->size = ClientSize{pixels.right, pixels.bottom};
    window->control = std::make_unique<ControlState>();
    window->control->kind = control.kind;
    // The limit has a meaning only for edit fields; other kinds keep 0.
    window->control->limit = control.kind == ControlKind::Edit ? DefaultEditLimit : 0;
    return AddWindowRecord(std::move(window));
}

} // namespace platform::user

LONG GetDialogBaseUnits() {
    // The width is in the low word and the height in the high word: 16 * 65536 + 8 = 1048584.
    return LONG(MAKELONG(BaseUnitWidth, BaseUnitHeight));
}
