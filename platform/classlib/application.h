// The application object: makes the main window through the CreateMainWindow hook, shows it,
// runs the message loop until the main window has been destroyed, and deletes the main window
// object when the application is finished.
#pragma once

#include "platform/classlib/window.h"

#include <memory>
#include <string>

class TApplication {
  public:
    explicit TApplication(const char* name);
    virtual ~TApplication(); // the main window object goes with the application
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // The main window made, created and shown with the show command the program was started
    // with; false when it could not be made.
    bool InitMainWindow(int showCommand);
    // Takes and dispatches messages until WM_QUIT; returns its exit code.
    int MessageLoop();
    // Both of the above: the program's whole life. A main window that cannot be made gives 1.
    int Run(int showCommand);

    const std::string& Name() const { return name_; }
    TWindow* MainWindow() const { return mainWindow_.get(); }

  protected:
    virtual std::unique_ptr<TWindow> CreateMainWindow() = 0;

  private:
    std::string name_;
    std::unique_ptr<TWindow> mainWindow_;
};
