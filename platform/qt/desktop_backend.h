// The desktop backend: the program's windows as real windows on the Linux desktop (Qt 6 Widgets).
//
// Start-up: StartDesktop, then platform::user::InstallBackend(&DesktopBackend()) before the first
// window is created. At the end of main, StopDesktop.
#pragma once

#include "platform/user/backend.h"

namespace platform::desktop {

// Opens the display. False when none can be opened (no X11 or Wayland display is named, or the
// one named does not answer); the caller then says so. argc and argv
// must live as long as the desktop does.
bool StartDesktop(int& argc, char** argv);

// The table to install once StartDesktop succeeded.
const user::Backend& DesktopBackend();

// Closes the windows still open and the display; the clipboard's picture goes to the desktop's
// clipboard manager, when one runs. Uninstalls this backend if it was installed: USER then has
// none until the program installs another.
void StopDesktop();

} // namespace platform::desktop
