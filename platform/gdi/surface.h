// A pixel surface: what a window shows, what a bitmap holds.
#pragma once

#include "platform/win_types.h"

#include <cstdint>
#include <vector>

// Debug and ThreadSanitizer builds check that the pixels are not read while drawing work queued
// for them is still to be done (a reader that forgot to settle the surface).
#if !defined(NDEBUG) || defined(__SANITIZE_THREAD__)
#define LUMIVEX_CHECK_SETTLED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define LUMIVEX_CHECK_SETTLED 1
#endif
#endif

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
    // Copying, moving, resizing and destroying settle the surfaces they touch first.
    Surface(const Surface& other);
    Surface(Surface&& other) noexcept;
    Surface& operator=(const Surface& other);
    Surface& operator=(Surface&& other) noexcept;
    ~Surface() {
        if (queuedIn) SettleQueued();
    }

    // Keeps what lies in both the old and the new size at its place from the top-left corner;
    // pixels that come new are black.
    void Resize(int w, int h);

    // Waits until the drawing work queued so far for this surface is done (raster_queue.h).
    // Whoever reads the pixels outside the drawing calls does this first, on the program's thread.
    void Settle() const {
        if (queuedIn) SettleQueued();
    }

    Pixel* Row(int y) {
        CheckSettled();
        return pixels.data() + std::size_t(y) * std::size_t(width);
    }
    const Pixel* Row(int y) const {
        CheckSettled();
        return pixels.data() + std::size_t(y) * std::size_t(width);
    }
    Pixel At(int x, int y) const { return Row(y)[x]; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

    // Told after drawing calls changed the pixels. The desktop backend uses it to put the
    // picture on screen now and then while a drawing run is under way; null when nobody listens.
    void (*changed)(void* context) = nullptr;
    void* changedContext = nullptr;
    void Changed() {
        if (changed) changed(changedContext);
    }

    // The number of the last block of queued drawing work that paints on this surface or reads
    // it, 0 when none is outstanding. Only the program's thread uses it.
    mutable std::uint64_t queuedIn = 0;

  private:
    void SettleQueued() const; // in raster_queue.cpp
#if defined(LUMIVEX_CHECK_SETTLED)
    void CheckSettled() const; // in raster_queue.cpp
#else
    void CheckSettled() const {}
#endif
};

} // namespace platform
