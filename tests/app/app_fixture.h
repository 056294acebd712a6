// The whole program on the headless backend: the application started in a scratch folder that
// is the current directory, menu commands and file dialogs answered as a person would, and what
// came of them: the window's pixels, the backing bitmap, message boxes, beeps, the clipboard.
#pragma once

#include "app/command_numbers.h"
#include "app/viewer_app.h"
#include "platform/classlib/file_dialog.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/headless/headless.h"
#include "platform/user/internals.h"
#include "render/stroke_font.h"
#include "tests/support/run_harness.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/variable_setting.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace app_test {

namespace fs = std::filesystem;
using platform::Pixel;
using platform::Surface;
using platform::headless::DialogDriver;

// The screen's work area is the headless default, 1024 x 768: the window starts with a client
// area of 768 x 536 (three quarters of it, less caption and menu bar) and is maximised to this.
constexpr int NormalWidth = 768, NormalHeight = 536;
constexpr int MaximisedWidth = 800, MaximisedHeight = 600;
constexpr Pixel Black = 0;
constexpr Pixel White = 0xFFFFFF;

inline std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class AppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::headless::Install();
        platform::headless::Reset();
        platform::headless::SetMaximisedClientSize(MaximisedWidth, MaximisedHeight);
        SetFontFallbackDirectories({});
        previous_ = fs::current_path();
        // In /tmp and short, so that the paths the tests type stay readable.
        scratch_ = std::make_unique<test_support::TScratchFolder>("lvx-app", "/tmp");
        folder_ = scratch_->Path();
        fs::current_path(folder_);
        config_.emplace("XDG_CONFIG_HOME", (folder_ / "config").string());
        Start(std::make_unique<TViewerApp>());
    }
    void TearDown() override {
        app_.reset();
        config_.reset();
        fs::current_path(previous_);
        scratch_.reset();
        platform::headless::Reset();
    }

    void Start(std::unique_ptr<TViewerApp> app) {
        app_ = std::move(app);
        ASSERT_TRUE(app_->InitMainWindow(SW_SHOWNORMAL));
        Pump();
    }

    // Dispatches what is waiting, queued input included, until nothing is.
    static void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    static void Command(UINT number) {
        platform::headless::QueueMenuCommand(number);
        Pump();
    }
    // The command, its file dialog answered with the text typed and OK.
    static void Command(UINT number, const std::string& typed) {
        platform::headless::QueueDialogScript([typed](DialogDriver& d) {
            d.Type(FileNameEdit, typed);
            d.Enter();
        });
        Command(number);
    }

    // Where the desktop program keeps the person's settings, in the scratch folder.
    fs::path SettingsFile() const { return folder_ / "config" / "lumivex" / "settings"; }
    // A new start of the program with the person's settings, as the desktop program makes it.
    void Restart() {
        app_.reset();
        Start(std::make_unique<TViewerApp>(SettingsFilePath()));
    }

    TViewerWindow& Window() { return *app_->ViewerWindow(); }
    HWND Hwnd() { return Window().Handle(); }
    const Surface& Pixels() { return *platform::user::WindowPixels(Hwnd()); }
    Surface Backing() { return platform::gdi::FindBitmap(Window().BackingBitmap)->surface; }
    RECT Client() {
        RECT r;
        GetClientRect(Hwnd(), &r);
        return r;
    }
    // Paints a rectangle of the window white, as something covering it would leave it.
    void Scribble(RECT area) {
        HDC dc = GetDC(Hwnd());
        FillRect(dc, &area, HBRUSH(GetStockObject(WHITE_BRUSH)));
        ReleaseDC(Hwnd(), dc);
    }
    void ScribbleAll() { Scribble(Client()); }

    std::string Write(const std::string& name, const std::string& bytes) {
        fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    static int CountOf(const Surface& s, Pixel p) {
        return int(std::count(s.pixels.begin(), s.pixels.end(), p));
    }

    fs::path folder_;
    std::unique_ptr<TViewerApp> app_;

  private:
    std::unique_ptr<test_support::TScratchFolder> scratch_;
    // The person's settings are never read or written by a test.
    std::optional<test_support::TVariableSetting> config_;
    fs::path previous_;
};

} // namespace app_test
