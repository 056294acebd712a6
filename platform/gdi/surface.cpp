#include "platform/gdi/surface.h"

#include <algorithm>

namespace platform {

void Surface::Resize(int w, int h) {
    w = std::max(w, 0);
    h = std::max(h, 0);
    if (w == width && h == height) return;
    std::vector<Pixel> next(std::size_t(w) * std::size_t(h), 0);
    int keepW = std::min(w, width);
    int keepH = std::min(h, height);
    for (int y = 0; y < keepH; ++y)
        std::copy_n(Row(y), keepW, next.data() + std::size_t(y) * std::size_t(w));
    pixels.swap(next);
    width = w;
    height = h;
}

} // namespace platform
