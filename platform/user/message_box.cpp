// Message boxes and beeps.
#include "platform/user/internals.h"

#include <vector>

using namespace platform::user;

namespace platform::user {

// Works out a message box's buttons and default from its type bits, and passes boxes and beeps to
// the current backend.
std::vector<int> MessageBoxButtons(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

int DefaultMessageBoxButton(UINT type) {
    std::vector<int> buttons = MessageBoxButtons(type);
    // Dividing by MB_DEFBUTTON2 makes the bits an index: MB_DEFBUTTON3 gives 2, which is past the
    // end for MB_YESNO, so IDYES is the default.
    std::size_t index = (type & MB_DEFMASK) / MB_DEFBUTTON2;
    return buttons[index < buttons.size() ? index : 0];
}

} // namespace platform::user

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    // The backend gets a live owner or none.
    if (!IsWindow(owner)) owner = nullptr;
    return CurrentBackend().MessageBox(owner, text ? text : "", caption ? caption : "Error", type);
}

BOOL MessageBeep(UINT type) {
    CurrentBackend().Beep(type);
    return TRUE;
}
