#include "platform/qt/desktop_window.h"

#include "platform/qt/desktop_state.h"
#include "platform/qt/menu_bar.h"
#include "platform/qt/qt_images.h"
#include "platform/qt/window_input.h"
#include "platform/user/internals.h"
#include "platform/user/user.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QLayout>
#include <QMimeData>
#include <QScreen>
#include <QWindow>
#include <string>
#include <utility>
#include <vector>

namespace platform::desktop {
namespace {

// A window made with CW_USEDEFAULT gets this share of the screen's work area each way.
constexpr int DefaultShareNumerator = 3;
constexpr int DefaultShareDenominator = 4;

// The local files that the drag carries; the file manager's drags carry file: URLs.
std::vector<std::string> LocalFiles(const QMimeData* data) {
    std::vector<std::string> files;
    if (!data) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
    return files;
}

} // namespace

DesktopWindow::DesktopWindow(HWND handle, const user::WindowSetup& setup) : handle_(handle) {
    setWindowTitle(QString::fromUtf8(setup.title));
    QPixmap icon = PixmapOf(setup.icon);
    if (!icon.isNull()) setWindowIcon(QIcon(icon));
    if (setup.menu) BuildMenuBar(menuBar(), setup.menu, handle);
    setAcceptDrops(true); // asked of USER at each drag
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
        resize(QSize(setup.width, setup.height) / devicePixelRatioF()); // USER's are device pixels
    }
    if (setup.x != CW_USEDEFAULT) move(QPoint(setup.x, setup.y) / devicePixelRatioF());
}

user::ClientSize DesktopWindow::ClientSize() const {
    QSize size = canvas_->DeviceSize();
    return {size.width(), size.height()};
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
        QueueUncovered(handle_, RECT{0, 0, ClientSize().width, ClientSize().height});
    return QMainWindow::eventFilter(watched, event);
}

void DesktopWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (user::AcceptsDroppedFiles(handle_) && !LocalFiles(event->mimeData()).empty())
        event->acceptProposedAction();
}

void DesktopWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (user::AcceptsDroppedFiles(handle_)) event->acceptProposedAction();
}

void DesktopWindow::dropEvent(QDropEvent* event) {
    std::vector<std::string> files = LocalFiles(event->mimeData());
    if (!user::AcceptsDroppedFiles(handle_) || files.empty()) return;
    event->acceptProposedAction();
    QueueInput(user::InputEvent::DroppedOn(handle_, std::move(files)));
}

DesktopWindow* FindDesktopWindow(HWND window) {
    DesktopWindowLink* link = user::FindBackendWindow<DesktopWindowLink>(window);
    return link ? link->window.data() : nullptr;
}

} // namespace platform::desktop
