// A pixel surface: what a window shows, what a bitmap holds.
#pragma once

#include "platform/win_types.h"

#include <cstdint>
#include <vector>

namespace platform {

// A pixel value on a surface: 0x00RRGGBB.
using Pixel = std::uint32_t;

constexpr Pixel PixelFromColour(COLORREF c) {
    return (Pixel(GetRValue(c)) << 16) | (Pixel(GetGValue(c)) << 8) | Pixel(GetBValue(c));
}
constexpr COLORREF ColourFromPixel(Pixel p) {
    return RGB(BYTE((p >> 16) & 0xFF), BYTE((p >> 8) & 0xFF), BYTE(p & 0xFF));
}

struct Surface {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels; // row-major, top row first, black when made

    Surface() = default;
    Surface(int w, int h) { Resize(w, h); }

    // Keeps what lies in both the old and the new size at its place from the top-left corner;
    // pixels that come new are black.
    void Resize(int w, int h);

    Pixel* Row(int y) { return pixels.data() + std::size_t(y) * std::size_t(width); }
    const Pixel* Row(int y) const { return pixels.data() + std::size_t(y) * std::size_t(width); }
    Pixel At(int x, int y) const { return Row(y)[x]; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

    // Told after drawing calls changed the pixels. The desktop backend uses it to put the
    // picture on screen now and then while a drawing run is under way; null when nobody listens.
    void (*changed)(void* context) = nullptr;
    void* changedContext = nullptr;
    void Changed() {
        if (changed) changed(changedContext);
    }
};

} // namespace platform
