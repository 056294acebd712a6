// The clipboard's bitmap on the desktop's clipboard, as an image that other programs can paste
// (on X11, Qt offers it as image/png, image/bmp and the other image types it can write), with the
// SVG picture beside it as image/svg+xml when there is one. It stays there while the program
// runs; StopDesktop hands it to a clipboard manager.
#include "platform/qt/backend_operations.h"
#include "platform/qt/qt_images.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace platform::desktop {

void SetClipboardContents(const Surface* pixels, const std::string* svg) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!pixels && !svg) {
        clipboard->clear();
        return;
    }
    auto* data = new QMimeData; // the clipboard owns it
    if (pixels) data->setImageData(ImageOf(*pixels));
    if (svg) data->setData("image/svg+xml", QByteArray(svg->data(), qsizetype(svg->size())));
    clipboard->setMimeData(data);
}

} // namespace platform::desktop
