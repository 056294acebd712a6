// The drawing calls: a DC's state and pen or brush, then the raster rules on its surface, or a
// record when the DC is a metafile's.
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/raster_queue.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// No value means no fill: both an unknown handle and a BS_NULL brush give it, and a polygon then
// gets its outline only.
std::optional<Pixel> BrushPixel(HBRUSH brush) {
    const BrushData* data = FindBrush(brush);
    if (!data || data->style == BS_NULL) return std::nullopt;
    return PixelFromColour(data->colour);
}

std::optional<Pixel> PenPixel(const DeviceContext& dc) {
    // The pen's pixel is kept ready in the DC, so no pen lookup is needed for each line.
    if (!dc.penPaints) return std::nullopt;
    return dc.penPixel;
}

} // namespace

BOOL LineTo(HDC handle, int x, int y) {
    DeviceContext* dc = FindDC(handle);
    if (!dc) return FALSE;
    // The old position is the line's start and must be read before the next two lines overwrite
    // it.
    std::int16_t x0 = dc->x, y0 = dc->y;
    // Positions are kept in 16 bits, so 70000 wraps to 4464. The position moves even when nothing
    // is painted, so the next LineTo starts from the right point.
    dc->x = std::int16_t(x);
    dc->y = std::int16_t(y);
    if (dc->recording) {
        // The record takes the end point alone.
        dc->recording->LineTo(dc->x, dc->y);
        return TRUE;
    }
    if (dc->surface && dc->penPaints) {
        raster::QueueLine(*dc->surface, dc->penPixel, x0, y0, dc->x, dc->y);
        dc->surface->Changed();
    }
    return TRUE;
}

BOOL Polygon(HDC handle, const POINT* points, int count) {
    DeviceContext* dc = FindDC(handle);
    if (!dc || !points || count < 2) return FALSE;
    if (dc->recording) {
        dc->recording->Polygon(points, count);
        return TRUE;
    }
    // A DC with neither a recording nor a surface has nothing to paint on, which still counts as
    // success.
    if (!dc->surface) return TRUE;
    // The brush is looked up now and passed on as a pixel value, not as a handle.
    raster::QueuePolygon(*dc->surface, BrushPixel(dc->brush), PenPixel(*dc), points, count);
    dc->surface->Changed();
    return TRUE;
}

BOOL PolyPolygon(HDC handle, const POINT* points, const int* counts, int polygons) {
    DeviceContext* dc = FindDC(handle);
    if (!dc || !points || !counts || polygons < 1) return FALSE;
    // All counts are checked before anything is recorded or queued, so one bad polygon rejects the
    // whole call and leaves no partial figure.
    for (int i = 0; i < polygons; ++i)
        if (counts[i] < 2) return FALSE;
    if (dc->recording) {
        dc->recording->PolyPolygon(points, counts, polygons);
        return TRUE;
    }
    if (!dc->surface) return TRUE;
    raster::QueuePolyPolygon(*dc->surface, BrushPixel(dc->brush), PenPixel(*dc), points, counts,
                             polygons);
    dc->surface->Changed();
    return TRUE;
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = FindDC(handle);
    // Unlike the polygon calls, this one has no recording branch: a DC without a surface gives 0.
    if (!dc || !rect || !dc->surface) return 0;
    // The fill uses the brush passed in, not the one selected in the DC; a null brush paints
    // nothing and gives 0.
    std::optional<Pixel> pixel = BrushPixel(brush);
    if (!pixel) return 0;
    raster::QueueFillRect(*dc->surface, *pixel, *rect);
    dc->surface->Changed();
    return 1;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop) {
    DeviceContext* to = FindDC(dest);
    DeviceContext* from = FindDC(source);
    // Both DCs need a surface, and SRCCOPY is the one raster operation accepted; anything else
    // returns FALSE with nothing queued.
    if (!to || !from || !to->surface || !from->surface || rop != SRCCOPY) return FALSE;
    raster::QueueStretch(*to->surface, x, y, width, height, *from->surface, sourceX, sourceY,
                         sourceWidth, sourceHeight);
    to->surface->Changed();
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop) {
    DeviceContext* to = FindDC(dest);
    DeviceContext* from = FindDC(source);
    if (!to || !from || !to->surface || !from->surface || rop != SRCCOPY) return FALSE;
    // One width and height serve both sides, so this copies without scaling. Only the destination
    // is marked as changed.
    raster::QueueCopy(*to->surface, x, y, width, height, *from->surface, sourceX, sourceY);
    to->surface->Changed();
    return TRUE;
}
