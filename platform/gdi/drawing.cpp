// The drawing calls: a DC's state and pen or brush, then the raster rules on its surface, or a
// record when the DC is a metafile's.
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/raster.h"

using namespace platform;
using namespace platform::gdi;

namespace {

bool BrushPixel(HBRUSH brush, Pixel& pixel) {
    const BrushData* data = FindBrush(brush);
    if (!data || data->style == BS_NULL) return false;
    pixel = PixelFromColour(data->colour);
    return true;
}

} // namespace

BOOL LineTo(HDC handle, int x, int y) {
    DeviceContext* dc = FindDC(handle);
    if (!dc) return FALSE;
    std::int16_t x0 = dc->x, y0 = dc->y;
    dc->x = std::int16_t(x);
    dc->y = std::int16_t(y);
    if (dc->recording) {
        dc->recording->LineTo(dc->x, dc->y);
        return TRUE;
    }
    if (dc->surface && dc->penPaints) {
        raster::Line(*dc->surface, dc->penPixel, x0, y0, dc->x, dc->y);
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
    if (!dc->surface) return TRUE;
    Pixel pixel;
    if (BrushPixel(dc->brush, pixel)) raster::FillPolygon(*dc->surface, pixel, points, count);
    if (dc->penPaints) raster::PolygonOutline(*dc->surface, dc->penPixel, points, count);
    dc->surface->Changed();
    return TRUE;
}

BOOL PolyPolygon(HDC handle, const POINT* points, const int* counts, int polygons) {
    DeviceContext* dc = FindDC(handle);
    if (!dc || !points || !counts || polygons < 1) return FALSE;
    for (int i = 0; i < polygons; ++i)
        if (counts[i] < 2) return FALSE;
    if (dc->recording) {
        dc->recording->PolyPolygon(points, counts, polygons);
        return TRUE;
    }
    if (!dc->surface) return TRUE;
    Pixel pixel;
    if (BrushPixel(dc->brush, pixel))
        raster::FillPolyPolygon(*dc->surface, pixel, points, counts, polygons);
    if (dc->penPaints)
        for (int i = 0; i < polygons; points += counts[i], ++i)
            raster::PolygonOutline(*dc->surface, dc->penPixel, points, counts[i]);
    dc->surface->Changed();
    return TRUE;
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = FindDC(handle);
    Pixel pixel;
    if (!dc || !rect || !dc->surface || !BrushPixel(brush, pixel)) return 0;
    raster::FillRect(*dc->surface, pixel, *rect);
    dc->surface->Changed();
    return 1;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop) {
    DeviceContext* to = FindDC(dest);
    DeviceContext* from = FindDC(source);
    if (!to || !from || !to->surface || !from->surface || rop != SRCCOPY) return FALSE;
    raster::Stretch(*to->surface, x, y, width, height, *from->surface, sourceX, sourceY,
                    sourceWidth, sourceHeight);
    to->surface->Changed();
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop) {
    DeviceContext* to = FindDC(dest);
    DeviceContext* from = FindDC(source);
    if (!to || !from || !to->surface || !from->surface || rop != SRCCOPY) return FALSE;
    raster::Copy(*to->surface, x, y, width, height, *from->surface, sourceX, sourceY);
    to->surface->Changed();
    return TRUE;
}
