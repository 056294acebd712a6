#include "app/viewer_app.h"

#include "app/window_title.h"
#include "resources/program_resources.h"

#include <utility>

namespace {

constexpr const char* ApplicationName = "MyProgram";

} // namespace

TViewerApp::TViewerApp(TSettings settings) : TApplication(ApplicationName), settings_(settings) {
    RegisterProgramResources();
}

TViewerApp::TViewerApp(std::filesystem::path settingsFile)
    : TApplication(ApplicationName), settingsFile_(std::move(settingsFile)) {
    RegisterProgramResources();
}

std::unique_ptr<TWindow> TViewerApp::CreateMainWindow() {
    auto window = std::make_unique<TViewerWindow>(nullptr, ProgramTitle);
    window->SettingsFile = settingsFile_;
    TSettings settings = settingsFile_.empty() ? settings_ : ReadSettings(settingsFile_);
    // Made here, before the library would make it: the menu that shows the settings comes with
    // the window. The library's own Create then finds the window there.
    if (window->Create()) {
        window->ApplySettings(settings);
        DragAcceptFiles(window->Handle(), TRUE);
    }
    return window;
}
