// Windows appear, go, show, maximise, change their titles and show their menu items' marks.
#include "platform/qt/backend_operations.h"
#include "platform/qt/desktop_state.h"
#include "platform/qt/desktop_window.h"
#include "platform/qt/menu_bar.h"
#include "platform/user/user.h"

#include <QEventLoop>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

namespace platform::desktop {
namespace {

// How long a maximise waits for the window system to answer with the new size.
constexpr int MaximiseAnswerMilliseconds = 1000;

// Ends the loop when the watched widget takes a size other than the one it had.
class SizeChangeWatch : public QObject {
  public:
    SizeChangeWatch(QWidget& watched, QSize before, QEventLoop& loop)
        : watched_(watched), before_(before), loop_(loop) {
        watched_.installEventFilter(this);
    }
    ~SizeChangeWatch() override { watched_.removeEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize && static_cast<QResizeEvent*>(event)->size() != before_)
            loop_.quit();
        return false;
    }

  private:
    QWidget& watched_;
    QSize before_;
    QEventLoop& loop_;
};

// Lets the window system's events in, the person's held back, until the widget's size is no
// longer before or the time is up. True when it changed.
bool WaitForNewSize(QWidget& widget, QSize before, int milliseconds) {
    if (widget.size() != before) return true;
    QEventLoop loop;
    SizeChangeWatch watch(widget, before, loop);
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return widget.size() != before;
}

// The run reads the client size right after maximising, so the window system's answer is
// awaited here.
void Maximise(DesktopWindow& window) {
    if (window.isVisible() && window.isMaximized()) return;
    QSize before = window.Canvas().size();
    window.showMaximized();
    if (WaitForNewSize(window.Canvas(), before, MaximiseAnswerMilliseconds)) return;
    // Nobody answered: a bare X server has no window manager to maximise windows. Taking the
    // work area ourselves is what one would have done.
    window.setGeometry(window.screen()->availableGeometry());
    window.setWindowState(window.windowState() | Qt::WindowMaximized); // setGeometry cleared it
    WaitForNewSize(window.Canvas(), before, MaximiseAnswerMilliseconds);
}

} // namespace

user::ClientSize CreateDesktopWindow(HWND handle, const user::WindowSetup& setup) {
    auto* window = new DesktopWindow(handle, setup);
    state().windows.push_back(window);
    auto link = std::make_unique<DesktopWindowLink>();
    link->window = window;
    user::AttachBackendWindow(handle, std::move(link));
    window->reported = window->ClientSize();
    return window->reported;
}

void DestroyDesktopWindow(HWND handle) {
    DesktopWindow* window = FindDesktopWindow(handle);
    if (!window) return;
    std::erase(state().windows, window);
    user::AttachBackendWindow(handle, nullptr);
    window->hide();
    // Later, as a running dialog's widget may be what asked for this.
    window->deleteLater();
}

user::ClientSize ShowDesktopWindow(HWND handle, int command) {
    DesktopWindow* window = FindDesktopWindow(handle);
    if (!window) return {};
    switch (command) {
    case SW_HIDE:
        window->hide();
        break;
    case SW_SHOWMAXIMIZED:
        Maximise(*window);
        break;
    case SW_SHOWMINIMIZED:
        window->showMinimized();
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        window->showNormal();
        break;
    default:
        window->show();
        break;
    }
    window->reported = window->ClientSize();
    return window->reported;
}

void SetDesktopWindowTitle(HWND handle, const char* title) {
    if (DesktopWindow* window = FindDesktopWindow(handle))
        window->setWindowTitle(QString::fromUtf8(title));
}

void MenuItemChanged(HMENU menu, int position) {
    for (DesktopWindow* window : state().windows)
        if (QWidget* bar = window->menuWidget()) // never menuBar(), which would make one
            ShowMenuItemState(bar, menu, position);
}

} // namespace platform::desktop
