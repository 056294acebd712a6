// A window procedure for tests: it records every message it gets, lets a test answer a message
// itself, and ends the message loop at WM_DESTROY as a main window does. The same for the
// headless and the desktop backend.
#pragma once

#include "platform/user/user.h"

#include <functional>
#include <optional>
#include <vector>

namespace recording_proc {

struct Received {
    HWND window;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Answers a message instead of the default; nullopt leaves it to DefWindowProc.
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

inline std::vector<Received>& received() {
    static std::vector<Received> r;
    return r;
}

inline Handler& handler() {
    static Handler h;
    return h;
}

inline LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    received().push_back({window, message, wParam, lParam});
    if (handler())
        if (std::optional<LRESULT> answer = handler()(window, message, wParam, lParam))
            return *answer;
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace recording_proc
