// The application: registers the program's resources and makes the main window.
#pragma once

#include "app/viewer_window.h"
#include "platform/classlib/application.h"

class TViewerApp : public TApplication {
  public:
    TViewerApp();

    // The main window object while the application lives (also after its window is gone).
    TViewerWindow* ViewerWindow() const { return static_cast<TViewerWindow*>(MainWindow()); }

  protected:
    std::unique_ptr<TWindow> CreateMainWindow() override;
};
