// The clipboard's bitmap on the desktop's clipboard, as an image that other programs can paste
// (on X11, Qt offers it as image/png, image/bmp and the other image types it can write). It
// stays there while the program runs; StopDesktop hands it to a clipboard manager.
#include "platform/qt/backend_operations.h"
#include "platform/qt/qt_images.h"

#include <QClipboard>
#include <QGuiApplication>

namespace platform::desktop {

void SetClipboardBitmap(const Surface* pixels) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (pixels)
        clipboard->setImage(ImageOf(*pixels));
    else
        clipboard->clear();
}

} // namespace platform::desktop
