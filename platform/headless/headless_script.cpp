// What a test or the batch converter tells the headless backend, and what it reads back.
#include "platform/headless/headless_state.h"
#include "platform/user/internals.h"

#include <utility>

namespace platform::headless {
namespace {

// Events go in at the back and NextInput takes them from the front, which keeps them in the order
// of the calls.
void Queue(user::InputEvent event) {
    state().input.push_back(event);
}

} // namespace

void Reset() {
    user::ResetState();
    // Coming after USER's reset, this also drops whatever the backend logged during it.
    state() = State{};
}

// Queued input, scripts and answers stay, as do the clipboard and the count of looks. The vectors
// are emptied in place, so references handed out earlier stay valid and see the empty logs.
void ClearLogs() {
    State& s = state();
    s.messageBoxes.clear();
    s.dialogs.clear();
    s.titles.clear();
    s.beeps.clear();
    s.cursors.clear();
    s.captures.clear();
}

// The screen's records of existing windows keep their sizes; the new work area counts when a
// window is next created or maximised.
void SetScreenSize(int width, int height) {
    state().workArea = {width, height};
    state().maximised.reset();
}

void SetMaximisedClientSize(int width, int height) {
    // Applies to each window maximised from now on, whatever its caption and menu, until
    // SetScreenSize or Reset drops it.
    state().maximised = {{width, height}};
}

void QueueMenuCommand(HWND window, UINT command) {
    Queue(user::InputEvent::MenuCommandFor(window, command));
}

void QueueMenuCommand(UINT command) {
    QueueMenuCommand(nullptr, command);
}

void QueueClose(HWND window) {
    Queue(user::InputEvent::OfKind(user::InputEvent::Kind::Close, window));
}

// The size takes effect when the event is taken from the queue, not here, and then also becomes
// the size a restore returns to.
void QueueResize(HWND window, int clientWidth, int clientHeight) {
    Queue(user::InputEvent::ResizedTo(window, {clientWidth, clientHeight}, SIZE_RESTORED));
}

void QueueUncover(HWND window, RECT area) {
    Queue(user::InputEvent::UncoveredArea(window, area));
}

void QueueDroppedFiles(HWND window, std::vector<std::string> files) {
    Queue(user::InputEvent::DroppedOn(window, std::move(files)));
}

void QueueKey(HWND window, WPARAM key) {
    Queue(user::InputEvent::KeyDown(window, key));
}

void QueueWheel(HWND window, POINT point, int delta) {
    Queue(user::InputEvent::Pointer(user::InputEvent::Kind::Wheel, window, point, false, delta));
}

void QueueDrag(HWND window, POINT from, POINT to) {
    using Kind = user::InputEvent::Kind;
    Queue(user::InputEvent::Pointer(Kind::ButtonDown, window, from, true));
    // There is a single move, straight to the end point, so the program sees no positions in
    // between. The button counts as held for the press and the move.
    Queue(user::InputEvent::Pointer(Kind::PointerMoved, window, to, true));
    Queue(user::InputEvent::Pointer(Kind::ButtonUp, window, to));
}

// A look of 1 or less runs the script at the first look after it reaches the front of the queue.
void QueueRunScript(int look, RunScript script) {
    state().runScripts.push_back({look, std::move(script)});
}

int StopLooks() {
    return state().stopLooks;
}

void AdvanceClock(DWORD milliseconds) {
    user::AdvanceTicks(milliseconds);
}

void QueueMessageBoxAnswer(int answer) {
    state().answers.push_back(answer);
}
const std::vector<MessageBoxRecord>& MessageBoxes() {
    return state().messageBoxes;
}
void SetMessageBoxEcho(bool on) {
    state().echo = on;
}

void QueueDialogScript(DialogScript script) {
    state().scripts.push_back(std::move(script));
}
const std::vector<DialogRecord>& Dialogs() {
    return state().dialogs;
}

const std::vector<MenuItemRecord>& MenuItemChanges() {
    return state().menuItems;
}

const std::vector<std::string>& TitleChanges() {
    return state().titles;
}
const std::vector<UINT>& Beeps() {
    return state().beeps;
}
const std::vector<user::CursorShape>& CursorChanges() {
    return state().cursors;
}
const std::vector<HWND>& CaptureChanges() {
    return state().captures;
}
// Points into the backend's own copy, so it must not be kept across a later clipboard change or
// Reset.
const Surface* ClipboardPixels() {
    return state().clipboard ? &*state().clipboard : nullptr;
}
// Emptying the clipboard does not lower the count, and handing over an SVG without a bitmap does
// not raise it.
int ClipboardSetCount() {
    return state().clipboardSets;
}
const std::string* ClipboardSvg() {
    return state().clipboardSvg ? &*state().clipboardSvg : nullptr;
}

} // namespace platform::headless
