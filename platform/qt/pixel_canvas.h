// The client area of a desktop window: the window's pixels as they were last put on screen,
// drawn 1:1 from the top-left corner, never scaled. What lies beyond them shows black. On a
// scaled screen the window's pixels are the screen's own (device pixels), not Qt's logical ones.
#pragma once

#include "platform/gdi/surface.h"

#include <QImage>
#include <QWidget>

namespace platform::desktop {

class PixelCanvas : public QWidget {
  public:
    explicit PixelCanvas(QWidget* parent);

    // Takes a copy of the pixels and puts it on screen at once.
    void Show(const Surface& pixels);
    // The size in device pixels: the size of the window's pixels.
    QSize DeviceSize() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage picture_;
};

} // namespace platform::desktop
