// Modal dialogs: made from a template, initialised by their procedure, used through the backend,
// ended by EndDialog.
#include "platform/user/dialog_controls.h"
#include "platform/user/dialog_session.h"
#include "platform/user/window_table.h"

using namespace platform::user;

namespace {

// The dialog's own window procedure: its dialog procedure first, then the default handling.
LRESULT DialogProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = FindWindowRecord(handle);
    // Messages that reach the procedure while the record has no dialog state are answered with 0.
    if (!window || !window->dialog) return 0;
    DLGPROC proc = window->dialog->proc;
    BOOL handled = proc ? proc(handle, message, wParam, lParam) : FALSE;
    // The answer to WM_INITDIALOG is returned even when it is FALSE, so that message never reaches
    // the default handling.
    if (handled || message == WM_INITDIALOG) return handled;
    // An unhandled close becomes a press of Cancel, so the program can end the dialog its own way;
    // DefWindowProc would destroy the window at once. The command goes out even when the template
    // has no Cancel control, with lParam then 0.
    if (message == WM_CLOSE) {
        HWND cancel = GetDlgItem(handle, IDCANCEL);
        return SendMessage(handle, WM_COMMAND, WPARAM(MAKELONG(IDCANCEL, BN_CLICKED)),
                           LPARAM(cancel.value));
    }
    return DefWindowProc(handle, message, wParam, lParam);
}

HWND CreateDialogWindow(const DialogTemplate& dialogTemplate, HWND owner, DLGPROC proc) {
    auto window = std::make_unique<Window>();
    window->className = "dialog";
    window->proc = DialogProc;
    window->title = dialogTemplate.caption;
    // The two style bits are dropped because the record says the same elsewhere: visible is set
    // below, and a dialog's parent is its owner.
    window->style = dialogTemplate.style & ~(WS_VISIBLE | WS_CHILD);
    window->visible = true;
    window->parent = owner;
    const DialogRect& r = dialogTemplate.rect;
    RECT pixels = DialogUnitsToPixels(RECT{0, 0, r.width, r.height});
    window->size = ClientSize{pixels.right, pixels.bottom};
    window->dialog = std::make_unique<DialogState>();
    window->dialog->proc = proc;
    // The dialog's record must exist before its controls, since each control stores this handle as
    // its parent.
    HWND dialog = AddWindowRecord(std::move(window));
    for (const DialogControlTemplate& control : dialogTemplate.controls)
        CreateControl(dialog, control);
    return dialog;
}

// What WM_INITDIALOG gets in wParam: the first control that takes the focus.
HWND FirstTabStop(HWND dialog) {
    // Takes the children in the order ChildrenOf gives them; with no tab stop the result is null
    // and wParam becomes 0.
    for (HWND control : ChildrenOf(dialog))
        if (FindWindowRecord(control)->style & WS_TABSTOP) return control;
    return nullptr;
}

DialogState* StateOf(HWND dialog) {
    Window* window = FindWindowRecord(dialog);
    return window ? window->dialog.get() : nullptr;
}

} // namespace

namespace platform::user {

// Takes the dialog's own handle or a control's; a control has no dialog state, so its parent's is
// used. Nothing is passed on before running is set, so what WM_INITDIALOG changes is not reported
// piece by piece.
void TellDialogChanged(HWND changed) {
    Window* window = FindWindowRecord(changed);
    if (!window) return;
    DialogState* state = window->dialog ? window->dialog.get() : StateOf(window->parent);
    if (state && state->running && state->session)
        CurrentBackend().DialogChanged(*state->session, changed);
}

} // namespace platform::user

int DialogBox(HINSTANCE instance, const char* templateName, HWND parent, DLGPROC proc) {
    return DialogBoxParam(instance, templateName, parent, proc, 0);
}

int DialogBoxParam(HINSTANCE, const char* templateName, HWND parent, DLGPROC proc, LPARAM param) {
    const DialogTemplate* found = FindDialogResource(templateName);
    // -1 means that no dialog was made: the template is unknown or the parent is not a window.
    if (!found || (parent && !IsWindow(parent))) return -1;
    HWND dialog = CreateDialogWindow(*found, parent, proc);
    DialogSession session(dialog, ResourceKey(templateName), *found);
    // The session lives in this stack frame and the record only points to it. It is attached
    // before WM_INITDIALOG so that EndDialog already works there.
    StateOf(dialog)->session = &session;

    SendMessage(dialog, WM_INITDIALOG, WPARAM(FirstTabStop(dialog).value), param);
    // A procedure may end or destroy its dialog while handling WM_INITDIALOG; the backend is then
    // never asked to run it.
    if (!session.Ended() && StateOf(dialog)) {
        StateOf(dialog)->running = true;
        CurrentBackend().RunDialog(session);
        // The state is looked up again because the dialog's procedure runs inside RunDialog and
        // may have destroyed the window, leaving an older pointer dangling.
        if (DialogState* state = StateOf(dialog)) state->running = false;
        if (!session.Ended()) session.End(IDCANCEL); // the backend gave it up
    }
    if (DialogState* state = StateOf(dialog)) {
        // Detached before the window goes, so an EndDialog during destruction returns FALSE and
        // the record never points to a session that has left the stack.
        state->session = nullptr;
        DestroyWindow(dialog);
    }
    return session.Result();
}

// Only records the result. The window stays until RunDialog returns and DialogBoxParam destroys
// it. A second call while the session is attached also returns TRUE, but the first result stands.
BOOL EndDialog(HWND dialog, int result) {
    DialogState* state = StateOf(dialog);
    if (!state || !state->session) return FALSE;
    state->session->End(result);
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
    // When several controls share an id, the first child found wins.
    for (HWND control : ChildrenOf(dialog))
        if (FindWindowRecord(control)->id == id) return control;
    return nullptr;
}

int GetDlgCtrlID(HWND control) {
    Window* window = FindWindowRecord(control);
    return window ? window->id : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text) {
    return SetWindowText(GetDlgItem(dialog, id), text);
}

int GetDlgItemText(HWND dialog, int id, char* text, int size) {
    int copied = GetWindowText(GetDlgItem(dialog, id), text, size);
    // Leaves an empty string when nothing was copied, as with a missing control, so the caller
    // does not read old buffer contents.
    if (copied == 0 && text && size > 0) text[0] = '\0';
    return copied;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessage(GetDlgItem(dialog, id), message, wParam, lParam);
}
