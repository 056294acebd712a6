// Placeholder rasteriser: correct but unclipped; replaced by the clipped one.
#include "platform/gdi/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace platform::raster {

void Line(Surface& s, Pixel pixel, int x0, int y0, int x1, int y1) {
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
        if (s.Contains(x0, y0)) s.Row(y0)[x0] = pixel;
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

void FillPolygon(Surface& s, Pixel pixel, const POINT* p, int n) {
    for (int y = 0; y < s.height; ++y) {
        double cy = y + 0.5;
        std::vector<double> xs;
        for (int i = 0; i < n; ++i) {
            const POINT& a = p[i];
            const POINT& b = p[(i + 1) % n];
            if ((a.y <= cy) != (b.y <= cy))
                xs.push_back(a.x + (cy - a.y) * (b.x - a.x) / double(b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2)
            for (int x = std::max(0, int(std::ceil(xs[i] - 0.5))); x < s.width && x + 0.5 < xs[i + 1]; ++x)
                s.Row(y)[x] = pixel;
    }
}

void PolygonOutline(Surface& s, Pixel pixel, const POINT* p, int n) {
    for (int i = 0; i < n; ++i) Line(s, pixel, p[i].x, p[i].y, p[(i + 1) % n].x, p[(i + 1) % n].y);
}

void FillRect(Surface& s, Pixel pixel, const RECT& r) {
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, s.height); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, s.width); ++x) s.Row(y)[x] = pixel;
}

void Copy(Surface& d, int x, int y, int w, int h, const Surface& src, int sx, int sy) {
    Stretch(d, x, y, w, h, src, sx, sy, w, h);
}

void Stretch(Surface& d, int x, int y, int w, int h, const Surface& src, int sx, int sy, int sw,
             int sh) {
    if (w == 0 || h == 0) return;
    for (int j = 0; j < std::abs(h); ++j)
        for (int i = 0; i < std::abs(w); ++i) {
            int dx = w > 0 ? x + i : x - 1 - i, dy = h > 0 ? y + j : y - 1 - j;
            int px = sx + int((long long)i * sw / std::abs(w)), py = sy + int((long long)j * sh / std::abs(h));
            if (d.Contains(dx, dy) && src.Contains(px, py)) d.Row(dy)[dx] = src.At(px, py);
        }
}

} // namespace platform::raster
