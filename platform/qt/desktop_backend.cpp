// The desktop backend's table, and the opening and closing of the display.
#include "platform/qt/desktop_backend.h"

#include "platform/qt/backend_operations.h"
#include "platform/qt/desktop_state.h"
#include "platform/qt/desktop_window.h"

#include <cstdlib>
#include <QApplication>
#include <string>
#include <string_view>

namespace platform::desktop {
namespace {

constexpr const char* PlatformVariable = "QT_QPA_PLATFORM";
// Tried last: a display that is named but does not answer makes Qt fall back to it instead of
// ending the process, and then we know.
constexpr std::string_view FallbackPlatform = "minimal";
// Qt's GLib event loop looks at the input a drawing run held back (ExcludeUserInputEvents) only
// when the display sends something new: a close request made during a run would wait for the
// next mouse move. Qt's own loop takes what was held at the first processEvents after the run.
constexpr const char* GlibVariable = "QT_NO_GLIB";

const user::Backend Table{
    .name = "desktop",
    .CreateWindow = CreateDesktopWindow,
    .DestroyWindow = DestroyDesktopWindow,
    .ShowWindow = ShowDesktopWindow,
    .SetWindowTitle = SetDesktopWindowTitle,
    .MenuItemChanged = MenuItemChanged,
    .Present = Present,
    .PixelsDrawn = PixelsDrawn,
    .NextInput = NextInput,
    .PeekStop = PeekStop,
    .MessageBox = RunMessageBox,
    .RunDialog = RunDialog,
    .DialogChanged = DialogChanged,
    .SetCursor = SetCursorShape,
    .SetCapture = SetMouseCapture,
    .Beep = Beep,
    .SetClipboardContents = SetClipboardContents,
};

QApplication* application = nullptr;

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool Lists(const std::string& platforms, std::string_view name) {
    std::string_view rest = platforms;
    while (!rest.empty()) {
        std::size_t end = rest.find(';');
        if (rest.substr(0, end) == name) return true;
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return false;
}

// What the person asked for, else an X11 display before a Wayland one: only X11 lets a program
// place its dialogs over its own window, as ours are placed.
std::string PlatformsToTry(const std::string& asked) {
    std::string platforms = asked;
    if (platforms.empty()) {
        if (!Variable("DISPLAY").empty()) platforms = "xcb;";
        if (!Variable("WAYLAND_DISPLAY").empty()) platforms += "wayland;";
    } else {
        platforms += ';';
    }
    return platforms + std::string(FallbackPlatform);
}

void RestoreVariable(const char* name, const std::string& value) {
    if (value.empty())
        qunsetenv(name);
    else
        qputenv(name, QByteArray::fromStdString(value));
}

} // namespace

bool StartDesktop(int& argc, char** argv) {
    if (QCoreApplication::instance()) return qobject_cast<QApplication*>(qApp) != nullptr;
    std::string asked = Variable(PlatformVariable);
    if (PlatformsToTry(asked) == FallbackPlatform) return false; // no display is named at all
    std::string glib = Variable(GlibVariable);
    qputenv(PlatformVariable, QByteArray::fromStdString(PlatformsToTry(asked)));
    qputenv(GlibVariable, "1");
    application = new QApplication(argc, argv);
    RestoreVariable(PlatformVariable, asked);
    RestoreVariable(GlibVariable, glib); // the programs we start choose for themselves
    if (QGuiApplication::platformName().toStdString() == FallbackPlatform &&
        !Lists(asked, FallbackPlatform)) {
        delete application;
        application = nullptr;
        return false;
    }
    // Windows close when USER destroys them; the program, not Qt, decides when it ends.
    application->setQuitOnLastWindowClosed(false);
    state().closing = false;
    return true;
}

const user::Backend& DesktopBackend() {
    return Table;
}

void StopDesktop() {
    if (user::InstalledBackend() == &Table) user::InstallBackend(nullptr);
    state().closing = true;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (DesktopWindow* window : std::vector<DesktopWindow*>(state().windows))
        delete window;
    state().windows.clear();
    delete application;
    application = nullptr;
}

} // namespace platform::desktop
