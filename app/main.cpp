// lumivex: the program, on the Linux desktop.
#include "app/settings.h"
#include "app/viewer_app.h"
#include "platform/qt/desktop_backend.h"
#include "platform/user/program.h"

#include <cstdio>

namespace {

// "Quit" ends the process at once; the desktop is still closed properly, so that a picture on
// the clipboard reaches the clipboard manager. A run that ends the program leaves no half SVG.
UINT CloseDesktopOnExit(UINT exitCode) {
    AbandonSvgUnderWay();
    platform::desktop::StopDesktop();
    return exitCode;
}

} // namespace

int main(int argc, char** argv) {
    if (!platform::desktop::StartDesktop(argc, argv)) {
        std::fprintf(stderr, "lumivex: no display to open a window on (is DISPLAY set?); "
                             "lumivex-convert works without one\n");
        return 1;
    }
    platform::user::InstallBackend(&platform::desktop::DesktopBackend());
    platform::user::SetExitFilter(CloseDesktopOnExit);
    // What is left once Qt took its own options: the file to open, if any.
    if (argc > 2) {
        std::fprintf(stderr, "usage: lumivex [FILE.dxf | FILE.wmf]\n");
        platform::desktop::StopDesktop();
        return 1;
    }
    int status = 1;
    {
        TViewerApp application(SettingsFilePath()); // the person's settings, unlike the converter
        if (application.InitMainWindow(SW_SHOWNORMAL)) {
            if (argc == 2) application.ViewerWindow()->OpenFile(argv[1]);
            status = application.MessageLoop();
        }
    }
    platform::desktop::StopDesktop();
    return status;
}
