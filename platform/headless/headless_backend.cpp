// The headless backend's operations: a screen of a set size, input from a queue, and logs.
#include "platform/headless/headless_state.h"
#include "platform/user/internals.h"

#include <algorithm>
#include <cstdio>

namespace platform::headless {
namespace {

using user::ClientSize;

// A window made with CW_USEDEFAULT gets this share of the work area each way.
constexpr int DefaultShareNumerator = 3;
constexpr int DefaultShareDenominator = 4;

int FrameHeight(const user::WindowSetup& setup) {
    // WS_CAPTION is made of two style bits, so the whole mask is compared: a window with WS_BORDER
    // alone has no caption. With caption and menu the frame is 40 pixels high, with neither it is
    // 0.
    int frame = (setup.style & WS_CAPTION) == WS_CAPTION ? CaptionHeight : 0;
    return frame + (setup.menu ? MenuBarHeight : 0);
}

ClientSize ClientOf(int outerWidth, int outerHeight, int frameHeight) {
    return {std::max(outerWidth, 0), std::max(outerHeight - frameHeight, 0)};
}

ClientSize CreateWindow(HWND window, const user::WindowSetup& setup) {
    State& s = state();
    auto screen = std::make_unique<ScreenWindow>();
    screen->frameHeight = FrameHeight(setup);
    int width = setup.width, height = setup.height;
    // One CW_USEDEFAULT is enough to replace both sizes. On the default 1024x768 screen the outer
    // size becomes 768x576, which leaves a client area of 768x536 under a caption and a menu bar.
    if (width == CW_USEDEFAULT || height == CW_USEDEFAULT) {
        width = s.workArea.width * DefaultShareNumerator / DefaultShareDenominator;
        height = s.workArea.height * DefaultShareNumerator / DefaultShareDenominator;
    }
    screen->normal = screen->current = ClientOf(width, height, screen->frameHeight);
    ClientSize size = screen->current;
    user::AttachBackendWindow(window, std::move(screen));
    return size;
}

void DestroyWindow(HWND window) {
    user::AttachBackendWindow(window, nullptr);
}

// Maximising changes only current, so a later restore finds the earlier size in normal. Commands
// other than the ones tested leave the size as it was, and a window without a screen record gets
// an empty size. An exact maximised size is used as it stands, with no frame taken off.
ClientSize ShowWindow(HWND window, int command) {
    State& s = state();
    ScreenWindow* screen = user::FindBackendWindow<ScreenWindow>(window);
    if (!screen) return {};
    if (command == SW_SHOWMAXIMIZED)
        screen->current = s.maximised
                              ? *s.maximised
                              : ClientOf(s.workArea.width, s.workArea.height, screen->frameHeight);
    else if (command == SW_SHOWNORMAL || command == SW_RESTORE)
        screen->current = screen->normal;
    return screen->current;
}

void SetWindowTitle(HWND, const char* title) {
    state().titles.push_back(title);
}

void MenuItemChanged(HMENU menu, int position) {
    UINT item = UINT(position);
    state().menuItems.push_back(
        {menu, position, GetMenuItemID(menu, position), GetMenuState(menu, item, MF_BYPOSITION)});
}

void Present(HWND, const Surface&) {}
void PixelsDrawn(HWND, const Surface&) {}

user::InputEvent NextInput(bool wait) {
    State& s = state();
    // An empty queue gives End only to a caller that would wait for input; one that is merely
    // polling gets None and can carry on.
    if (s.input.empty())
        return user::InputEvent::OfKind(wait ? user::InputEvent::Kind::End
                                             : user::InputEvent::Kind::None);
    user::InputEvent event = s.input.front();
    s.input.pop_front();
    // The screen's record takes the new size before USER sees the event, and normal takes it too,
    // so that restoring after a later maximise returns to this size. An event without a window is
    // meant for the main window as it is now, not as it was when queued.
    if (event.kind == user::InputEvent::Kind::Resized) {
        HWND target = event.window ? event.window : user::MainWindow();
        if (ScreenWindow* screen = user::FindBackendWindow<ScreenWindow>(target))
            screen->normal = screen->current = event.size;
    }
    return event;
}

bool PeekStop(HWND window) {
    State& s = state();
    ++s.stopLooks;
    // Only the front script counts down, so each count starts when the script before it has run.
    // Scripts queued with 2 and then 3 run at the second and the fifth look: the first goes 2, 1,
    // 0 and is removed, then the second goes 3, 2, 1, 0.
    if (s.runScripts.empty() || --s.runScripts.front().looksLeft > 0) return false;
    // The script is taken off the queue before it is called, so it can queue further run scripts
    // without disturbing its own entry.
    RunScript script = std::move(s.runScripts.front().script);
    s.runScripts.pop_front();
    switch (script()) {
    case RunInput::Escape:
        return true;
    case RunInput::Close:
        // The front of the queue puts the close request ahead of input that was queued before the
        // run began.
        s.input.push_front(user::InputEvent::OfKind(user::InputEvent::Kind::Close, window));
        return true;
    default:
        return false;
    }
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    State& s = state();
    // The default button stands only when no answer is queued. A queued answer is not checked
    // against the buttons that type offers.
    int answer = user::DefaultMessageBoxButton(type);
    if (!s.answers.empty()) {
        answer = s.answers.front();
        s.answers.pop_front();
    }
    s.messageBoxes.push_back({owner, text, caption, type, answer});
    if (s.echo) {
        if (*caption)
            std::fprintf(stderr, "%s: %s\n", caption, text);
        else
            std::fprintf(stderr, "%s\n", text);
    }
    return answer;
}

void RunDialog(user::DialogSession& dialog) {
    State& s = state();
    // The entry is added before the script runs, so a dialog opened from within this one is logged
    // after it. Its index is kept rather than a reference, because such an addition can move the
    // vector's elements.
    std::size_t record = s.dialogs.size();
    s.dialogs.push_back({dialog.TemplateName(), dialog.Caption(), IDCANCEL});
    if (!s.scripts.empty()) {
        DialogScript script = std::move(s.scripts.front());
        s.scripts.pop_front();
        script(dialog);
    }
    if (!dialog.Ended()) dialog.Escape();
    // USER ends a dialog that is still open with IDCANCEL.
    if (dialog.Ended()) state().dialogs[record].result = dialog.Result();
}

void DialogChanged(user::DialogSession&, HWND) {}

void SetCursor(user::CursorShape shape) {
    state().cursors.push_back(shape);
}
void SetCapture(HWND window) {
    state().captures.push_back(window);
}
void Beep(UINT type) {
    state().beeps.push_back(type);
}

void SetClipboardContents(const Surface* pixels, const std::string* svg) {
    State& s = state();
    // The SVG is replaced on every call, before the test for pixels, so an old picture does not
    // outlive the bitmap it came with.
    s.clipboardSvg.reset();
    if (svg) s.clipboardSvg = *svg;
    if (!pixels) {
        s.clipboard.reset();
        return;
    }
    s.clipboard = *pixels;
    // Copying a surface copies its listener too. Without this line, changes to the clipboard's
    // copy would be reported to whoever listens to the source.
    s.clipboard->changed = nullptr;
    ++s.clipboardSets;
}

const user::Backend Table{
    .name = "headless",
    .CreateWindow = CreateWindow,
    .DestroyWindow = DestroyWindow,
    .ShowWindow = ShowWindow,
    .SetWindowTitle = SetWindowTitle,
    .MenuItemChanged = MenuItemChanged,
    .Present = Present,
    .PixelsDrawn = PixelsDrawn,
    .NextInput = NextInput,
    .PeekStop = PeekStop,
    .MessageBox = MessageBox,
    .RunDialog = RunDialog,
    .DialogChanged = DialogChanged,
    .SetCursor = SetCursor,
    .SetCapture = SetCapture,
    .Beep = Beep,
    .SetClipboardContents = SetClipboardContents,
};

} // namespace

// Made at the first call and kept until the process ends. Reset assigns to this same object, so a
// State reference stays valid across it, though what the object holds is replaced.
State& state() {
    static State s;
    return s;
}

const user::Backend& HeadlessBackend() {
    return Table;
}

void Install() {
    user::InstallBackend(&Table);
}

} // namespace platform::headless
