// What long work on the program's thread may ask while it takes no input: the time, and whether
// the person wants it stopped.
#include "platform/user/internals.h"

#include <atomic>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point ClockStart() {
    static const Clock::time_point start = Clock::now();
    return start;
}
// Moved on by the headless backend, so that a test need not wait for a long run's second.
std::atomic<DWORD> ticksAdvanced{0};

} // namespace

namespace platform::user {

void AdvanceTicks(DWORD milliseconds) {
    ticksAdvanced += milliseconds;
}

} // namespace platform::user

BOOL StopRequested(HWND window) {
    return platform::user::CurrentBackend().PeekStop(window) ? TRUE : FALSE;
}

DWORD GetTickCount() {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - ClockStart());
    return DWORD(elapsed.count()) + ticksAdvanced.load();
}
