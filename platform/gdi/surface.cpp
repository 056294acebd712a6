/*
 * Lets surfaces be copied, moved and resized while the raster thread may still be painting on them
 * or reading them. Each of these operations first waits for the work queued for the surfaces it
 * touches, and only then takes or changes size and pixels. The change listener goes along with a
 * copy or move, but the number of the last queued block does not, so a newly made surface starts
 * with no work outstanding.
 */
#include "platform/gdi/surface.h"

#include <algorithm>
#include <utility>

namespace platform {

Surface::Surface(const Surface& other)
    : width(0), height(0), changed(other.changed), changedContext(other.changedContext) {
    other.SettleQueued();
    width = other.width;
    height = other.height;
    pixels = other.pixels;
}

Surface::Surface(Surface&& other) noexcept
    : changed(other.changed), changedContext(other.changedContext) {
    other.SettleQueued();
    width = std::exchange(other.width, 0);
    height = std::exchange(other.height, 0);
    pixels = std::move(other.pixels);
}

Surface& Surface::operator=(const Surface& other) {
    if (this == &other) return *this;
    // Blocks still queued for this surface would otherwise paint into pixels that are being
    // replaced.
    SettleQueued();
    other.SettleQueued();
    width = other.width;
    height = other.height;
    pixels = other.pixels;
    changed = other.changed;
    changedContext = other.changedContext;
    return *this;
}

Surface& Surface::operator=(Surface&& other) noexcept {
    if (this == &other) return *this;
    SettleQueued();
    other.SettleQueued();
    width = std::exchange(other.width, 0);
    height = std::exchange(other.height, 0);
    pixels = std::move(other.pixels);
    changed = other.changed;
    changedContext = other.changedContext;
    return *this;
}

void Surface::Resize(int w, int h) {
    Settle();
    w = std::max(w, 0);
    h = std::max(h, 0);
    if (w == width && h == height) return;
    std::vector<Pixel> next(std::size_t(w) * std::size_t(h), 0);
    int keepW = std::min(w, width);
    int keepH = std::min(h, height);
    // Row goes by the old width here, so width may change only after the copying. Going from 4x3
    // to 2x5 keeps two pixels in each of three rows, and the two new rows stay 0.
    for (int y = 0; y < keepH; ++y)
        std::copy_n(Row(y), keepW, next.data() + std::size_t(y) * std::size_t(w));
    pixels.swap(next);
    width = w;
    height = h;
}

} // namespace platform
