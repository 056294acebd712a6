/*
 * Turns what a person does in a modal dialog into the messages its procedure expects, and reads
 * back the texts, items and limits to show. The acting methods check Running, change the control's
 * record where needed, then send the message, mostly WM_COMMAND through Command. The procedure may
 * answer with EndDialog, which reaches End and makes Running false. It may also destroy windows,
 * so record pointers taken before a message must not be used after it.
 */
#include "platform/user/dialog_session.h"

#include "platform/user/window_table.h"

#include <algorithm>
#include <cctype>

namespace platform::user {
namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}

// Null when the control is missing or of another kind, so callers need no separate check. The
// pointer belongs to the window's record and lives no longer than that.
ControlState* StateOf(HWND control, ControlKind kind) {
    Window* window = FindWindowRecord(control);
    if (!window || !window->control || window->control->kind != kind) return nullptr;
    return window->control.get();
}

bool IsPushButton(ControlKind kind) {
    return kind == ControlKind::PushButton || kind == ControlKind::DefaultPushButton;
}

} // namespace

// The session keeps its own copy of the template, so pointers from Control stay good as long as
// the session does.
DialogSession::DialogSession(HWND dialog, std::string name, DialogTemplate dialogTemplate)
    : dialog_(dialog), name_(std::move(name)), template_(std::move(dialogTemplate)) {}

HWND DialogSession::Owner() const {
    return GetParent(dialog_);
}

const DialogControlTemplate* DialogSession::Control(int id) const {
    for (const DialogControlTemplate& control : template_.controls)
        if (control.id == id) return &control;
    return nullptr;
}

void DialogSession::End(int result) {
    // The first result stands: after End(IDOK), a later End(IDCANCEL) changes nothing.
    if (ended_) return;
    ended_ = true;
    result_ = result;
}

bool DialogSession::Running() const {
    // The window is checked too, as a procedure can destroy its dialog without calling EndDialog.
    return !ended_ && IsWindow(dialog_);
}

std::string DialogSession::Caption() const {
    Window* window = FindWindowRecord(dialog_);
    return window ? window->title : std::string();
}

HWND DialogSession::Item(int id) const {
    return GetDlgItem(dialog_, id);
}

std::string DialogSession::Text(int id) const {
    Window* window = FindWindowRecord(Item(id));
    return window ? window->title : std::string();
}

std::vector<std::string> DialogSession::Items(int id) const {
    ControlState* list = StateOf(Item(id), ControlKind::ListBox);
    return list ? list->items : std::vector<std::string>();
}

int DialogSession::Selection(int id) const {
    ControlState* list = StateOf(Item(id), ControlKind::ListBox);
    return list ? list->selection : -1;
}

int DialogSession::TextLimit(int id) const {
    ControlState* edit = StateOf(Item(id), ControlKind::Edit);
    return edit ? edit->limit : 0;
}

// The id goes in the low word and the notification in the high word; lParam is the control's
// handle, or 0 without one. True means the message was sent, not that the procedure acted on it.
bool DialogSession::Command(int id, WORD notification) const {
    SendMessage(dialog_, WM_COMMAND, WPARAM(MAKELONG(WORD(id), notification)),
                LPARAM(Item(id).value));
    return true;
}

bool DialogSession::Type(int id, std::string_view text) {
    ControlState* edit = Running() ? StateOf(Item(id), ControlKind::Edit) : nullptr;
    if (!edit) return false;
    // Replaces the whole text and cuts it at the limit: with a limit of 3, "abcdef" becomes "abc".
    // It is stored before EN_CHANGE goes out, so a procedure that reads the field then gets the
    // new text.
    FindWindowRecord(Item(id))->title = std::string(text.substr(0, std::size_t(edit->limit)));
    return Command(id, EN_CHANGE);
}

int DialogSession::IndexOf(int id, std::string_view item) const {
    std::vector<std::string> items = Items(id);
    // An exact match beats an earlier one that differs in case: in "Red", "red", asking for "red"
    // gives 1 and "RED" gives 0. No match gives -1, which Select refuses.
    auto exact = std::find(items.begin(), items.end(), item);
    if (exact != items.end()) return int(exact - items.begin());
    for (std::size_t i = 0; i < items.size(); ++i)
        if (EqualIgnoringCase(items[i], item)) return int(i);
    return -1;
}

bool DialogSession::Select(int id, int index) {
    ControlState* list = Running() ? StateOf(Item(id), ControlKind::ListBox) : nullptr;
    // Unlike LB_SETCURSEL, this does not take -1. Choosing the item already selected still sends
    // LBN_SELCHANGE.
    if (!list || index < 0 || index >= int(list->items.size())) return false;
    list->selection = index;
    return Command(id, LBN_SELCHANGE);
}

bool DialogSession::Select(int id, std::string_view item) {
    return Select(id, IndexOf(id, item));
}

bool DialogSession::DoubleClick(int id, int index) {
    if (!Select(id, index)) return false;
    if (!Running()) return true; // the selection alone ended it
    return Command(id, LBN_DBLCLK);
}

bool DialogSession::DoubleClick(int id, std::string_view item) {
    return DoubleClick(id, IndexOf(id, item));
}

bool DialogSession::Press(int id) {
    Window* window = Running() ? FindWindowRecord(Item(id)) : nullptr;
    // Other kinds of control, and ids without a control, are refused and no message is sent.
    if (!window || !window->control || !IsPushButton(window->control->kind)) return false;
    return Command(id, BN_CLICKED);
}

bool DialogSession::Enter() {
    if (!Running()) return false;
    // Presses the template's first default button; without one, the command is IDOK even if no
    // control has that id.
    for (const DialogControlTemplate& control : template_.controls)
        if (control.kind == ControlKind::DefaultPushButton) return Command(control.id, BN_CLICKED);
    return Command(IDOK, BN_CLICKED);
}

bool DialogSession::Escape() {
    if (!Running()) return false;
    return Command(IDCANCEL, BN_CLICKED);
}

bool DialogSession::Close() {
    if (!Running()) return false;
    // Goes through WM_CLOSE, unlike Escape, so the dialog's procedure can handle the close itself
    // before DialogProc turns it into IDCANCEL.
    SendMessage(dialog_, WM_CLOSE, 0, 0);
    return true;
}

} // namespace platform::user
