// Inside the headless backend: what it keeps between calls.
#pragma once

#include "platform/headless/headless.h"

#include <deque>
#include <map>
#include <optional>

namespace platform::headless {

struct ScreenWindow {
    int frameHeight = 0; // caption and menu bar
    user::ClientSize normal;
    user::ClientSize current;
};

struct State {
    user::ClientSize workArea{DefaultScreenWidth, DefaultScreenHeight};
    std::optional<user::ClientSize> maximised;
    std::map<std::uint32_t, ScreenWindow> windows; // by handle value

    std::deque<user::InputEvent> input;
    std::deque<int> answers;
    std::deque<DialogScript> scripts;

    std::vector<MessageBoxRecord> messageBoxes;
    bool echo = false;
    std::vector<DialogRecord> dialogs;
    std::vector<UINT> beeps;
    std::vector<user::CursorShape> cursors;
    std::vector<HWND> captures;
    std::optional<Surface> clipboard;
    int clipboardSets = 0;
};

State& state();

} // namespace platform::headless
