/*
 * Sends pen moves, lines and filled shapes to the window's DC, to the metafile's DC when
 * toMetafile is set, and to the SVG picture when there is one. A colour number becomes a slot that
 * picks both the pen and the RGB value of a fill. Lines use the pen and position that earlier
 * calls left behind, so a caller selects the colour, moves, then draws; the filled shapes select
 * their own pen.
 */
#include "render/output_targets.h"

#include "render/svg_target.h"
#include "store/rounding.h"

#include <limits>

// Slots 9 to 15 repeat slots 1 to 7 with 191 in place of 255. The order matters, since a slot from
// PenSlot indexes this table and the window's Pens alike.
const COLORREF PenPalette[PenCount] = {
    RGB(64, 64, 64),    RGB(255, 0, 0), RGB(255, 255, 0), RGB(0, 255, 0),
    RGB(0, 255, 255),   RGB(0, 0, 255), RGB(255, 0, 255), RGB(255, 255, 255),
    RGB(128, 128, 128), RGB(191, 0, 0), RGB(191, 191, 0), RGB(0, 191, 0),
    RGB(0, 191, 191),   RGB(0, 0, 191), RGB(191, 0, 191), RGB(191, 191, 191),
};

TDrawingWindow::TDrawingWindow() {
    for (int slot = 0; slot < PenCount; ++slot)
        Pens[slot] = CreatePen(PS_SOLID, 1, PenPalette[slot]);
}

TDrawingWindow::~TDrawingWindow() {
    for (HPEN pen : Pens)
        DeleteObject(pen);
}

int PenSlot(double colour) {
    double r = RoundHalfAway(colour);
    std::int64_t n;
    // Casting NaN or a value outside the 64-bit range to an integer is undefined, so these cases
    // are settled before the cast; NaN takes slot 0. -2^63 itself fits, hence the strict
    // comparison for the lower bound.
    if (!(r == r))
        n = 0;
    else if (r >= 0x1p63)
        n = std::numeric_limits<std::int64_t>::max();
    else if (r < -0x1p63)
        n = std::numeric_limits<std::int64_t>::min();
    else
        n = std::int64_t(r);
    // The mask wraps negative numbers too: 17 gives slot 1, 16 gives 0 and -1 gives 15.
    return int(n & (PenCount - 1));
}

void SelectColourPen(TDrawingWindow& window, bool toMetafile, double colour) {
    const int slot = PenSlot(colour);
    HPEN pen = window.Pens[slot];
    SelectObject(window.WindowDC, pen);
    if (toMetafile) SelectObject(window.MetafileDC, pen);
    if (window.Svg) window.Svg->SelectPen(PenPalette[slot]);
}

void OutMoveTo(TDrawingWindow& window, bool toMetafile, std::int16_t x, std::int16_t y) {
    MoveTo(window.WindowDC, x, y);
    if (toMetafile) MoveTo(window.MetafileDC, x, y);
    if (window.Svg) window.Svg->MoveTo(x, y);
}

void OutLineTo(TDrawingWindow& window, bool toMetafile, std::int16_t x, std::int16_t y) {
    LineTo(window.WindowDC, x, y);
    if (toMetafile) LineTo(window.MetafileDC, x, y);
    if (window.Svg) window.Svg->LineTo(x, y);
}

void OutPolygon(TDrawingWindow& window, bool toMetafile, const POINT* points, int count,
                double colour) {
    SelectColourPen(window, toMetafile, colour);
    const COLORREF fill = PenPalette[PenSlot(colour)];
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ windowBrush = SelectObject(window.WindowDC, brush);
    Polygon(window.WindowDC, points, count);
    HGDIOBJ metafileBrush = nullptr;
    if (toMetafile) {
        metafileBrush = SelectObject(window.MetafileDC, brush);
        Polygon(window.MetafileDC, points, count);
    }
    // The brush has to be out of both DCs before DeleteObject, as GDI does not delete an object
    // that is still selected.
    SelectObject(window.WindowDC, windowBrush);
    if (toMetafile) SelectObject(window.MetafileDC, metafileBrush);
    DeleteObject(brush);
    if (window.Svg) window.Svg->Polygon(points, count, fill);
}

// The points of the polygons follow each other in one array: counts of 4 and 3 take points 0 to 3,
// then 4 to 6.
void OutPolyPolygon(TDrawingWindow& window, bool toMetafile, const POINT* points, const int* counts,
                    int polygons, double colour) {
    SelectColourPen(window, toMetafile, colour);
    const COLORREF fill = PenPalette[PenSlot(colour)];
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ windowBrush = SelectObject(window.WindowDC, brush);
    PolyPolygon(window.WindowDC, points, counts, polygons);
    HGDIOBJ metafileBrush = nullptr;
    if (toMetafile) {
        metafileBrush = SelectObject(window.MetafileDC, brush);
        PolyPolygon(window.MetafileDC, points, counts, polygons);
    }
    SelectObject(window.WindowDC, windowBrush);
    if (toMetafile) SelectObject(window.MetafileDC, metafileBrush);
    DeleteObject(brush);
    if (window.Svg) window.Svg->PolyPolygon(points, counts, polygons, fill);
}
