// The pixel work of the drawing calls, in the order the calls were made. A DC's state stays with
// the caller; what reaches here is resolved to pixel values and device coordinates. Once a
// process has drawn a good deal, the work goes in blocks to one raster thread of its own, and
// the caller goes on with the next call. Every reader of a surface's pixels settles it first
// (Surface::Settle): it waits until the work queued so far for that surface is done.
//
// A small drawing is painted where it is asked for, as is everything when helper threads are
// not allowed (platform::HelperThreadsAllowed).
#pragma once

#include "platform/gdi/surface.h"

#include <cstdint>
#include <optional>

namespace platform::raster {

namespace detail {
// One command of a block. A line, the command nearly every drawing is made of, fits in it whole;
// the others take their further arguments in order from the block's streams of numbers, points
// and surfaces.
struct Command {
    std::uint8_t op;
    std::int16_t x0, y0, x1, y1;
    Pixel pixel;
};
inline constexpr std::uint8_t LineOp = 0;

// Where the next command of the current block goes: a line to the same surface as the command
// before needs nothing else. Null when nothing is queued (the work is painted directly).
struct Cursor {
    Command* next = nullptr;
    Command* end = nullptr;
    const Surface* target = nullptr;
};
extern Cursor cursor; // the program's thread's
void QueueLineElse(Surface& surface, Pixel pixel, std::int16_t x0, std::int16_t y0, std::int16_t x1,
                   std::int16_t y1);
} // namespace detail

// raster::Line.
inline void QueueLine(Surface& surface, Pixel pixel, std::int16_t x0, std::int16_t y0,
                      std::int16_t x1, std::int16_t y1) {
    detail::Cursor& c = detail::cursor;
    if (c.target == &surface && c.next != c.end) {
        *c.next++ = {detail::LineOp, x0, y0, x1, y1, pixel};
        return;
    }
    detail::QueueLineElse(surface, pixel, x0, y0, x1, y1);
}
// raster::FillPolygon with fill when given, then raster::PolygonOutline with outline when given.
void QueuePolygon(Surface& surface, std::optional<Pixel> fill, std::optional<Pixel> outline,
                  const POINT* points, int count);
// raster::FillPolyPolygon with fill when given, then the outline of each polygon.
void QueuePolyPolygon(Surface& surface, std::optional<Pixel> fill, std::optional<Pixel> outline,
                      const POINT* points, const int* counts, int polygons);
void QueueFillRect(Surface& surface, Pixel pixel, const RECT& rect);
void QueueCopy(Surface& dest, int x, int y, int width, int height, const Surface& source,
               int sourceX, int sourceY);
void QueueStretch(Surface& dest, int x, int y, int width, int height, const Surface& source,
                  int sourceX, int sourceY, int sourceWidth, int sourceHeight);

// Whether the raster thread runs (for the tests).
bool RasterThreadRunning();

} // namespace platform::raster
