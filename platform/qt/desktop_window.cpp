#include "platform/qt/desktop_window.h"

#include "platform/qt/desktop_state.h"
#include "platform/qt/menu_bar.h"
#include "platform/qt/qt_images.h"
#include "platform/qt/window_input.h"
#include "platform/user/user.h"

#include <QCloseEvent>
#include <QLayout>
#include <QScreen>
#include <QWindow>

namespace platform::desktop {
namespace {

// A window made with CW_USEDEFAULT gets this share of the screen's work area each way.
constexpr int DefaultShareNumerator = 3;
constexpr int DefaultShareDenominator = 4;

} // namespace

DesktopWindow::DesktopWindow(HWND handle, const user::WindowSetup& setup) : handle_(handle) {
    setWindowTitle(QString::fromUtf8(setup.title));
    QPixmap icon = PixmapOf(setup.icon);
    if (!icon.isNull()) setWindowIcon(QIcon(icon));
    if (setup.menu) BuildMenuBar(menuBar(), setup.menu, handle);
    canvas_ = new PixelCanvas(this);
    setCentralWidget(canvas_);
    ForwardWindowInput(this, canvas_, handle);
    PlaceAndSize(setup);
    layout()->activate(); // USER needs the client size before the window is shown
}

void DesktopWindow::PlaceAndSize(const user::WindowSetup& setup) {
    // The window system adds its frame around the size USER gave, as it alone knows the frame.
    if (setup.width == CW_USEDEFAULT || setup.height == CW_USEDEFAULT) {
        QSize work = screen()->availableGeometry().size();
        resize(work * DefaultShareNumerator / DefaultShareDenominator);
    } else {
        resize(setup.width, setup.height);
    }
    if (setup.x != CW_USEDEFAULT) move(setup.x, setup.y);
}

user::ClientSize DesktopWindow::ClientSize() const {
    return {canvas_->width(), canvas_->height()};
}

WPARAM DesktopWindow::SizeType() const {
    if (isMinimized()) return SIZE_MINIMIZED;
    return isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

void DesktopWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    QueueClose(handle_);
}

void DesktopWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!watchingExposure_ && windowHandle()) {
        windowHandle()->installEventFilter(this);
        watchingExposure_ = true;
    }
}

// The window system asks for the window to be drawn again (shown, uncovered, resized): USER
// repaints it through WM_PAINT, as the program expects.
bool DesktopWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && windowHandle()->isExposed())
        QueueUncovered(handle_, RECT{0, 0, canvas_->width(), canvas_->height()});
    return QMainWindow::eventFilter(watched, event);
}

DesktopWindow* FindDesktopWindow(HWND window) {
    DesktopWindowLink* link = user::FindBackendWindow<DesktopWindowLink>(window);
    return link ? link->window.data() : nullptr;
}

} // namespace platform::desktop
