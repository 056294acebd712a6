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

QSize PixelCanvas::DeviceSize() const {
    const qreal ratio = devicePixelRatioF();
    return QSize(qRound(width() * ratio), qRound(height() * ratio));
}

// The picture's pixels map one to one onto the device's: a logical pixel of a scaled screen
// takes several of them.
void PixelCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    const QRectF picture(QPointF(0, 0), QSizeF(picture_.size()) / ratio);
    QRegion beyond(event->rect());
    const QRectF shown = QRectF(event->rect()) & picture;
    if (!shown.isEmpty()) {
        const QRectF source(shown.topLeft() * ratio, shown.size() * ratio);
        painter.drawImage(shown, picture_, source);
        beyond -= QRegion(shown.toAlignedRect() & picture.toRect());
    }
    for (const QRect& part : beyond)
        painter.fillRect(part, Qt::black);
}

} // namespace platform::desktop
