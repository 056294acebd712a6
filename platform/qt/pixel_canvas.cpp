#include "platform/qt/pixel_canvas.h"

#include "platform/qt/qt_images.h"

#include <QPainter>
#include <QPaintEvent>

namespace platform::desktop {

PixelCanvas::PixelCanvas(QWidget* parent) : QWidget(parent) {
    // Every pixel is painted each time; Qt need not clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PixelCanvas::Show(const Surface& pixels) {
    CopySurface(pixels, picture_);
    if (isVisible()) repaint();
}

void PixelCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    QRegion beyond(event->rect());
    QRect shown = event->rect() & picture_.rect();
    if (!shown.isEmpty()) {
        painter.drawImage(shown.topLeft(), picture_, shown);
        beyond -= QRegion(shown);
    }
    for (const QRect& part : beyond)
        painter.fillRect(part, Qt::black);
}

} // namespace platform::desktop
