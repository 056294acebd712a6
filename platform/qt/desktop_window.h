// A real top-level window for one of USER's: its title, icon and menu bar, and the window's
// pixels as its client area. Closing it (the frame's button, Alt+F4) only asks USER, which takes
// its ordinary WM_CLOSE path; the window goes when USER destroys it. Local files dropped on it
// go to USER when the window accepts them (DragAcceptFiles).
#pragma once

#include "platform/qt/pixel_canvas.h"
#include "platform/user/backend.h"

#include <QMainWindow>
#include <QPointer>

namespace platform::desktop {

class DesktopWindow : public QMainWindow {
  public:
    DesktopWindow(HWND handle, const user::WindowSetup& setup);

    HWND Handle() const { return handle_; }
    PixelCanvas& Canvas() { return *canvas_; }
    user::ClientSize ClientSize() const;
    WPARAM SizeType() const; // as WM_SIZE's wParam

    // The client size USER was last told of; NextInput tells it when the window's differs.
    user::ClientSize reported;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void PlaceAndSize(const user::WindowSetup& setup);

    HWND handle_;
    PixelCanvas* canvas_;
    bool watchingExposure_ = false;
};

// The Qt window, attached to USER's record of the window. The backend deletes it, not the record:
// a running dialog's widget may be what asked for the window to go.
struct DesktopWindowLink : user::BackendWindow {
    QPointer<DesktopWindow> window;
};
DesktopWindow* FindDesktopWindow(HWND window);

} // namespace platform::desktop
