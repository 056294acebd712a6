// What a test or the batch converter tells the headless backend, and what it reads back.
#include "platform/headless/headless_state.h"
#include "platform/user/platform_access.h"

namespace platform::headless {
namespace {

void Queue(user::InputEvent event) {
    state().input.push_back(event);
}

} // namespace

void Reset() {
    user::ResetState();
    state() = State{};
}

void SetScreenSize(int width, int height) {
    state().workArea = {width, height};
    state().maximised.reset();
}

void SetMaximisedClientSize(int width, int height) {
    state().maximised = {{width, height}};
}

void QueueMenuCommand(HWND window, UINT command) {
    user::InputEvent event;
    event.kind = user::InputEvent::Kind::MenuCommand;
    event.window = window;
    event.command = command;
    Queue(event);
}

void QueueMenuCommand(UINT command) {
    QueueMenuCommand(nullptr, command);
}

void QueueClose(HWND window) {
    user::InputEvent event;
    event.kind = user::InputEvent::Kind::Close;
    event.window = window;
    Queue(event);
}

void QueueResize(HWND window, int clientWidth, int clientHeight) {
    user::InputEvent event;
    event.kind = user::InputEvent::Kind::Resized;
    event.window = window;
    event.size = {clientWidth, clientHeight};
    event.sizeType = SIZE_RESTORED;
    Queue(event);
}

void QueueUncover(HWND window, RECT area) {
    user::InputEvent event;
    event.kind = user::InputEvent::Kind::Uncovered;
    event.window = window;
    event.area = area;
    Queue(event);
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

const std::vector<UINT>& Beeps() {
    return state().beeps;
}
const std::vector<user::CursorShape>& CursorChanges() {
    return state().cursors;
}
const std::vector<HWND>& CaptureChanges() {
    return state().captures;
}
const Surface* ClipboardPixels() {
    return state().clipboard ? &*state().clipboard : nullptr;
}
int ClipboardSetCount() {
    return state().clipboardSets;
}

} // namespace platform::headless
