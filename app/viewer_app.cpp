#include "app/viewer_app.h"

#include "resources/program_resources.h"

namespace {

constexpr const char* ApplicationName = "MyProgram";
constexpr const char* MainWindowTitle = "Lumivex";

} // namespace

TViewerApp::TViewerApp() : TApplication(ApplicationName) {
    RegisterProgramResources();
}

std::unique_ptr<TWindow> TViewerApp::CreateMainWindow() {
    return std::make_unique<TViewerWindow>(nullptr, MainWindowTitle);
}
