// The application: registers the program's resources and makes the main window.
#pragma once

#include "app/settings.h"
#include "app/viewer_window.h"
#include "platform/classlib/application.h"

#include <filesystem>

class TViewerApp : public TApplication {
  public:
    // The main window starts with these settings and keeps the person's choices to itself (the
    // converter, and tests that need no settings file).
    explicit TViewerApp(TSettings settings = {});
    // The settings are read from the file when the main window is made and written to it when
    // the person changes one (the desktop program, with SettingsFilePath()).
    explicit TViewerApp(std::filesystem::path settingsFile);

    // The main window object while the application lives (also after its window is gone).
    TViewerWindow* ViewerWindow() const { return static_cast<TViewerWindow*>(MainWindow()); }

  protected:
    std::unique_ptr<TWindow> CreateMainWindow() override;

  private:
    TSettings settings_;
    std::filesystem::path settingsFile_;
};
