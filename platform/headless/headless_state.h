// Inside the headless backend: what it keeps between calls.
#pragma once

#include "platform/headless/headless.h"

#include <deque>
#include <optional>

namespace platform::headless {

// What the screen keeps of a window, attached to USER's record of it.
struct ScreenWindow : user::BackendWindow {
    int frameHeight = 0; // caption and menu bar
    user::ClientSize normal;
    user::ClientSize current;
};

struct State {
    user::ClientSize workArea{DefaultScreenWidth, DefaultScreenHeight};
    std::optional<user::ClientSize> maximised;

    std::deque<user::InputEvent> input;
    std::deque<int> answers;
    std::deque<DialogScript> scripts;
    struct PendingRunScript {
        int looksLeft;
        RunScript script;
    };
    std::deque<PendingRunScript> runScripts;
    int stopLooks = 0;

    std::vector<MessageBoxRecord> messageBoxes;
    bool echo = false;
    std::vector<DialogRecord> dialogs;
    std::vector<std::string> titles;
    std::vector<MenuItemRecord> menuItems;
    std::vector<UINT> beeps;
    std::vector<user::CursorShape> cursors;
    std::vector<HWND> captures;
    std::optional<Surface> clipboard;
    int clipboardSets = 0;
    std::optional<std::string> clipboardSvg;
};

State& state();

} // namespace platform::headless
