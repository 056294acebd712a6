/*
 * Ties a modal dialog to a C++ object. Execute passes the object as the creation parameter,
 * Procedure stores it in the dialog's user data at WM_INITDIALOG, and later commands find it there
 * and reach the virtual ControlCommand.
 */
#include "platform/classlib/dialog.h"

#include "platform/user/resources.h"

TDialog::TDialog(TWindow* parent, const char* templateName)
    : parent_(parent), templateKey_(platform::user::ResourceKey(templateName)) {}

int TDialog::Execute() {
    HWND owner = parent_ ? parent_->Handle() : HWND();
    int result = DialogBoxParam(nullptr, templateKey_.c_str(), owner, Procedure,
                                reinterpret_cast<LPARAM>(this));
    // The dialog is gone once DialogBoxParam returns, so its handle is dropped.
    hwnd_ = nullptr;
    return result;
}

void TDialog::SetupWindow() {}

void TDialog::ControlCommand(int id, WORD) {
    if (id == IDOK)
        Ok();
    else if (id == IDCANCEL)
        Cancel();
}

void TDialog::Ok() {
    End(IDOK);
}

void TDialog::Cancel() {
    End(IDCANCEL);
}

void TDialog::End(int result) {
    EndDialog(hwnd_, result);
}

BOOL TDialog::Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<TDialog*>(lParam);
        self->hwnd_ = dialog;
        SetWindowLongPtr(dialog, GWLP_USERDATA, lParam);
        self->SetupWindow();
        return TRUE;
    }
    auto* self = reinterpret_cast<TDialog*>(GetWindowLongPtr(dialog, GWLP_USERDATA));
    // Until WM_INITDIALOG has stored the object there is nothing to call; FALSE leaves a message
    // to default handling.
    if (!self || message != WM_COMMAND) return FALSE;
    self->ControlCommand(LOWORD(DWORD(wParam)), HIWORD(DWORD(wParam)));
    return TRUE;
}
