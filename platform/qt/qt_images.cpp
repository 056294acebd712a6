/*
 * Copies surface pixels row by row into 32-bit Qt images, and builds icon pixmaps through that
 * same copy.
 */
#include "platform/qt/qt_images.h"

#include "platform/user/internals.h"

namespace platform::desktop {
namespace {

// A surface pixel is 0x00RRGGBB; Qt's 32-bit RGB wants the top byte set.
constexpr QRgb Opaque = 0xFF000000u;

} // namespace

void CopySurface(const Surface& surface, QImage& image) {
    surface.Settle();
    // A null image has no rows to write, so the copy ends here.
    if (surface.width <= 0 || surface.height <= 0) {
        image = QImage();
        return;
    }
    QSize size(surface.width, surface.height);
    // The format counts as well as the size: the loop below writes whole 32-bit values.
    if (image.size() != size || image.format() != QImage::Format_RGB32)
        image = QImage(size, QImage::Format_RGB32);
    for (int y = 0; y < surface.height; ++y) {
        const Pixel* from = surface.Row(y);
        QRgb* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The colour bits stay as they are: 0x00336699 becomes 0xFF336699.
        for (int x = 0; x < surface.width; ++x)
            to[x] = Opaque | from[x];
    }
}

QImage ImageOf(const Surface& surface) {
    QImage image;
    CopySurface(surface, image);
    return image;
}

QPixmap PixmapOf(HICON icon) {
    const user::IconImage* picture = user::FindIcon(icon);
    return picture ? QPixmap::fromImage(ImageOf(user::IconSurface(*picture))) : QPixmap();
}

} // namespace platform::desktop
