// USER has no backend of its own: a program that installs none is stopped the first time it
// needs one, loudly, instead of running on a screen nobody sees.
#include "platform/headless/headless.h"
#include "platform/user/backend.h"
#include "platform/user/user.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

constexpr const char* NoBackendMessage = "no platform backend is installed";

// Without a backend, in the child of a death test; no core file is left behind.
void WithoutBackend(const std::function<void()>& call) {
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    platform::user::InstallBackend(nullptr);
    call();
}

TEST(BackendDeathTest, NeedingOneWithNoneInstalledStopsTheProgram) {
    struct Case {
        const char* name;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"creating a window",
         [] {
             WNDCLASS windowClass;
             windowClass.lpfnWndProc = DefWindowProc;
             windowClass.lpszClassName = "NoBackendTest";
             RegisterClass(&windowClass);
             CreateWindow("NoBackendTest", "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT,
                          0, nullptr, nullptr, nullptr, nullptr);
         }},
        {"a message box", [] { MessageBox(nullptr, "text", "caption", MB_OK); }},
        {"waiting for input",
         [] {
             MSG msg;
             GetMessage(&msg, nullptr, 0, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(WithoutBackend(c.call), NoBackendMessage);
    }
}

TEST(Backend, InstallingOneGivesBackTheOneItReplaces) {
    const platform::user::Backend* headless = &platform::headless::HeadlessBackend();
    platform::user::InstallBackend(nullptr);
    EXPECT_EQ(platform::user::InstallBackend(headless), nullptr);
    EXPECT_EQ(platform::user::InstalledBackend(), headless);
    EXPECT_EQ(platform::user::InstallBackend(nullptr), headless);
    EXPECT_EQ(platform::user::InstalledBackend(), nullptr);
}

} // namespace
