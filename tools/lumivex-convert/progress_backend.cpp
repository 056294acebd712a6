/*
 * Puts a copy of the headless backend in place for the object's lifetime, changed so that a
 * message box is shown through the progress bar's Interrupt.
 */
#include "tools/lumivex-convert/progress_backend.h"

#include "platform/headless/headless.h"
#include "platform/user/backend.h"

namespace {

// Global because the message box handler captures nothing; hence one TProgressBackend at a time.
TProgressBar* shownBar = nullptr;
const platform::user::Backend* replaced = nullptr;

const platform::user::Backend& Headless() {
    return platform::headless::HeadlessBackend();
}

const platform::user::Backend& Table() {
    static const platform::user::Backend table = [] {
        platform::user::Backend t = Headless();
        t.name = "headless, with a progress bar";
        t.MessageBox = [](HWND owner, const char* text, const char* caption, UINT type) {
            int answer = 0;
            shownBar->Interrupt(
                [&] { answer = Headless().MessageBox(owner, text, caption, type); });
            return answer;
        };
        return t;
    }();
    return table;
}

} // namespace

TProgressBackend::TProgressBackend(TProgressBar& bar) {
    // Set before the table is installed, so the handler does not meet a null bar; the destructor
    // undoes both in reverse.
    shownBar = &bar;
    replaced = platform::user::InstallBackend(&Table());
}

TProgressBackend::~TProgressBackend() {
    platform::user::InstallBackend(replaced);
    shownBar = nullptr;
}
