// Our pixels as Qt images: window surfaces, bitmaps and icons.
#pragma once

#include "platform/gdi/surface.h"
#include "platform/win_types.h"

#include <QImage>
#include <QPixmap>

namespace platform::desktop {

// Copies the surface into image, which is made anew only when its size differs. A surface
// without pixels gives a null image. The surface is settled first.
void CopySurface(const Surface& surface, QImage& image);
QImage ImageOf(const Surface& surface);

// The picture of an icon that LoadIcon gave; a null pixmap for a bad handle.
QPixmap PixmapOf(HICON icon);

} // namespace platform::desktop
