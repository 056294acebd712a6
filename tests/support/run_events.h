// What a person sees of a run, in the order it happens: the window maximised, the capture taken
// and released, message boxes, cursor changes, beeps and the window's pixels changing. A TRunEvents
// puts a backend in front of the headless one for its lifetime and logs those calls as lines:
//
//   "ShowWindow 3", "Capture", "Release", "Box ERROR: Invalid File Structure", "Cursor wait",
//   "Cursor arrow", "Beep 1000", "Drawn" (once for a run of pixel changes)
//
// The headless backend still does the work, so its own logs and queued answers keep working.
#pragma once

#include "platform/headless/headless.h"
#include "platform/user/backend.h"

#include <functional>
#include <string>
#include <vector>

namespace run_test {

class TRunEvents {
  public:
    TRunEvents() {
        Current() = this;
        replaced_ = platform::user::InstallBackend(&Table());
    }
    ~TRunEvents() {
        platform::user::InstallBackend(replaced_);
        Current() = nullptr;
    }
    TRunEvents(const TRunEvents&) = delete;
    TRunEvents& operator=(const TRunEvents&) = delete;

    const std::vector<std::string>& Lines() const { return lines_; }
    // Called each time the window's pixels change, before "Drawn" is logged.
    std::function<void()> OnDrawn;

  private:
    using Backend = platform::user::Backend;
    using Shape = platform::user::CursorShape;

    static TRunEvents*& Current() {
        static TRunEvents* current = nullptr;
        return current;
    }
    static const Backend& Headless() { return platform::headless::HeadlessBackend(); }
    static void Log(std::string line) {
        std::vector<std::string>& lines = Current()->lines_;
        if (line == "Drawn" && !lines.empty() && lines.back() == line) return;
        lines.push_back(std::move(line));
    }

    static const Backend& Table() {
        static const Backend table = [] {
            Backend t = Headless();
            t.name = "run events";
            t.ShowWindow = [](HWND window, int command) {
                Log("ShowWindow " + std::to_string(command));
                return Headless().ShowWindow(window, command);
            };
            t.PixelsDrawn = [](HWND window, const platform::Surface& pixels) {
                if (Current()->OnDrawn) Current()->OnDrawn();
                Log("Drawn");
                Headless().PixelsDrawn(window, pixels);
            };
            t.MessageBox = [](HWND owner, const char* text, const char* caption, UINT type) {
                Log(std::string("Box ") + caption + ": " + text);
                return Headless().MessageBox(owner, text, caption, type);
            };
            t.SetCursor = [](Shape shape) {
                Log(shape == Shape::Wait    ? "Cursor wait"
                    : shape == Shape::Arrow ? "Cursor arrow"
                                            : "Cursor hidden");
                Headless().SetCursor(shape);
            };
            t.SetCapture = [](HWND window) {
                Log(window ? "Capture" : "Release");
                Headless().SetCapture(window);
            };
            t.Beep = [](UINT type) {
                Log("Beep " + std::to_string(type));
                Headless().Beep(type);
            };
            return t;
        }();
        return table;
    }

    std::vector<std::string> lines_;
    const Backend* replaced_ = nullptr;
};

} // namespace run_test
