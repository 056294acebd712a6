// Rasterising on a surface. Every shape is clipped with exact integer arithmetic before a pixel
// is touched: the pixels inside the surface are those of the unclipped shape, and a shape whose
// points lie far off the surface costs no more than one on it.
#include "platform/gdi/raster.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform::raster {
namespace {

using i64 = std::int64_t;
// For the few products of coordinates that can leave 64 bits when a caller passes ints far
// beyond the 16-bit range of the drawing calls.
using Wide = __int128;

// Below this magnitude, on a surface smaller than it, every product that clipping a line forms
// stays inside 64 bits.
constexpr i64 NarrowCoordinateLimit = i64(1) << 29;

template <typename T>
T FloorDiv(T n, T d) { // d > 0
    T q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

template <typename T>
T CeilDiv(T n, T d) { // d > 0
    T q = n / d;
    return (n % d != 0 && n > 0) ? q + 1 : q;
}

// An inclusive range of integers; empty when first > last.
struct Range {
    i64 first;
    i64 last;
};

// The k for which start + direction * k lies in [0, size).
Range OnAxis(i64 start, int direction, i64 size) {
    if (direction > 0) return {-start, size - 1 - start};
    return {start - (size - 1), start};
}

// ---- Lines

// A line walked along its major axis, the one of the larger extent. Step i (0 <= i < da) paints
// major = a0 + sa * i, minor = b0 + sb * r(i), r(i) = floor((2 i db + da - tie) / (2 da)): in each
// column (or row) the pixel nearest to the true line. A tie goes to the smaller minor coordinate
// whichever way the line runs, so a line and its reverse paint the same pixels but their ends.
struct Walk {
    i64 a0, b0;
    int sa, sb;
    i64 da, db;
    i64 tie;
    i64 aSize, bSize; // the surface along each axis
};

// The steps of the walk that land on the surface; false when there are none.
template <typename T>
bool VisibleSteps(const Walk& w, Range& steps) {
    Range major = OnAxis(w.a0, w.sa, w.aSize);
    Range minor = OnAxis(w.b0, w.sb, w.bSize); // the values of r(i) that land on the surface
    T first = std::max<i64>(0, major.first);
    T last = std::min<i64>(w.da - 1, major.last);
    if (w.db == 0) {
        if (minor.first > 0 || minor.last < 0) return false;
    } else {
        T twoDa = T(2) * w.da, twoDb = T(2) * w.db;
        // r(i) >= minor.first  <=>  2 i db >= 2 da minor.first - da + tie
        first = std::max(first, CeilDiv<T>(twoDa * minor.first - w.da + w.tie, twoDb));
        // r(i) <= minor.last  <=>  2 i db < 2 da (minor.last + 1) - da + tie
        last = std::min(last, FloorDiv<T>(twoDa * (T(minor.last) + 1) - w.da + w.tie - 1, twoDb));
    }
    if (first > last) return false;
    steps = {i64(first), i64(last)};
    return true;
}

// r(first) and the error term of the walk there: the remainder of r's division.
template <typename T>
void StartOfWalk(const Walk& w, i64 first, i64& r, i64& error) {
    T n = T(2) * first * w.db + w.da - w.tie;
    T twoDa = T(2) * w.da;
    r = i64(n / twoDa);
    error = i64(n % twoDa);
}

// The hot loop: no bounds checks, the steps were clipped beforehand.
void Paint(Pixel* p, Pixel pixel, std::ptrdiff_t majorStride, std::ptrdiff_t minorStride, i64 count,
           i64 error, i64 twoDa, i64 twoDb) {
    // Without a branch on the error: its outcome follows the slope, which the processor cannot
    // predict, and a line costs a misprediction every few pixels otherwise.
    for (;;) {
        *p = pixel;
        if (--count == 0) return;
        error += twoDb;
        const i64 step = -i64(error >= twoDa); // all ones when the minor axis steps
        error -= twoDa & step;
        p += majorStride + (minorStride & step);
    }
}

bool Narrow(i64 v) {
    return v > -NarrowCoordinateLimit && v < NarrowCoordinateLimit;
}

} // namespace

void Line(Surface& s, Pixel pixel, int x0, int y0, int x1, int y1) {
    i64 dx = i64(x1) - x0, dy = i64(y1) - y0;
    if ((dx == 0 && dy == 0) || s.width <= 0 || s.height <= 0) return;
    int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    bool xMajor = std::abs(dx) >= std::abs(dy);
    Walk w;
    if (xMajor)
        w = {x0, y0, sx, sy, std::abs(dx), std::abs(dy), 0, s.width, s.height};
    else
        w = {y0, x0, sy, sx, std::abs(dy), std::abs(dx), 0, s.height, s.width};
    w.tie = w.sb > 0 ? 1 : 0;

    Range steps{0, w.da - 1};
    if (!s.Contains(x0, y0) || !s.Contains(x1, y1)) {
        bool narrow = Narrow(x0) && Narrow(y0) && Narrow(x1) && Narrow(y1);
        if (!(narrow ? VisibleSteps<i64>(w, steps) : VisibleSteps<Wide>(w, steps))) return;
    }
    i64 r = 0, error = w.da - w.tie; // at step 0
    if (steps.first > 0) {
        if (Narrow(w.da) && Narrow(w.db))
            StartOfWalk<i64>(w, steps.first, r, error);
        else
            StartOfWalk<Wide>(w, steps.first, r, error);
    }

    i64 a = w.a0 + w.sa * steps.first, b = w.b0 + w.sb * r;
    i64 x = xMajor ? a : b, y = xMajor ? b : a;
    std::ptrdiff_t row = s.width;
    std::ptrdiff_t majorStride = xMajor ? w.sa : w.sa * row;
    std::ptrdiff_t minorStride = xMajor ? w.sb * row : w.sb;
    Paint(s.Row(int(y)) + x, pixel, majorStride, minorStride, steps.last - steps.first + 1, error,
          2 * w.da, 2 * w.db);
}

// ---- Polygons

namespace {

// An edge that crosses rows of the surface, oriented downwards. On row y it crosses the line
// through the pixel centres at X(y); the first pixel whose centre lies at or right of X(y) is
// ceil(X(y) - 1/2) = ceil(n(y) / den), which the edge keeps as quotient and remainder and steps
// row by row without dividing.
struct Edge {
    int top, bottom; // the rows it crosses, [top, bottom)
    i64 quotient, remainder;
    i64 stepQuotient, stepRemainder;
    i64 den;

    i64 FirstRightOf() const { return quotient + (remainder != 0); }
    void Step() {
        quotient += stepQuotient;
        remainder += stepRemainder;
        if (remainder >= den) {
            remainder -= den;
            ++quotient;
        }
    }
};

// Reused from call to call: a drawing fills many small polygons.
struct PolygonScratch {
    std::vector<Edge> edges;  // crossing the surface, by top row
    std::vector<int> leftTop; // rows where an edge wholly left of the surface starts, sorted
    std::vector<int> leftBottom;
    std::vector<Edge> active;
    std::vector<i64> crossings;
};

Edge MakeEdge(POINT a, POINT b, int top, int bottom) {
    i64 d = i64(b.y) - a.y, dx = i64(b.x) - a.x;
    Edge e{};
    e.top = top;
    e.bottom = bottom;
    e.den = 2 * d;
    // X(y) - 1/2 = (2 d a.x + (2 (y - a.y) + 1) dx - d) / (2 d)
    i64 n = 2 * d * a.x + (2 * (i64(top) - a.y) + 1) * dx - d;
    e.quotient = FloorDiv(n, e.den);
    e.remainder = n - e.quotient * e.den;
    e.stepQuotient = FloorDiv(2 * dx, e.den);
    e.stepRemainder = 2 * dx - e.stepQuotient * e.den;
    return e;
}

// Adds the edges of one closed ring to those that cross the surface or to those whose crossings
// all lie left of it, where only their count matters. Edges right of, above or below the
// surface can change no pixel on it and are dropped.
void AddRingEdges(const Surface& s, const POINT* p, int count, PolygonScratch& k) {
    for (int i = 0; i < count; ++i) {
        POINT a = p[i], b = p[i + 1 == count ? 0 : i + 1];
        if (a.y == b.y) continue;
        if (a.y > b.y) std::swap(a, b);
        int top = std::max<int>(a.y, 0), bottom = std::min<int>(b.y, s.height);
        if (top >= bottom || std::min(a.x, b.x) >= s.width) continue;
        if (std::max(a.x, b.x) <= 0) {
            k.leftTop.push_back(top);
            k.leftBottom.push_back(bottom);
        } else {
            k.edges.push_back(MakeEdge(a, b, top, bottom));
        }
    }
}

void SortEdges(PolygonScratch& k) {
    std::sort(k.edges.begin(), k.edges.end(),
              [](const Edge& e, const Edge& f) { return e.top < f.top; });
    std::sort(k.leftTop.begin(), k.leftTop.end());
    std::sort(k.leftBottom.begin(), k.leftBottom.end());
}

// Fills one row from the sorted crossings: a pixel is inside when the crossings at or left of
// its centre are odd in number, counting those left of the surface in startsInside.
void FillRow(Pixel* row, int width, Pixel pixel, bool startsInside, const std::vector<i64>& xs) {
    bool inside = startsInside;
    i64 from = 0;
    for (i64 x : xs) {
        if (inside && x > from) std::fill(row + from, row + x, pixel);
        from = x;
        inside = !inside;
    }
    if (inside && width > from) std::fill(row + from, row + width, pixel);
}

void ClearEdges(PolygonScratch& k) {
    k.edges.clear();
    k.leftTop.clear();
    k.leftBottom.clear();
}

// Fills the rows crossed by the edges collected, by the even-odd rule.
void FillEdges(Surface& s, Pixel pixel, PolygonScratch& k) {
    SortEdges(k);
    if (k.edges.empty() && k.leftTop.empty()) return;

    int firstRow = s.height, endRow = 0;
    for (const Edge& e : k.edges) {
        firstRow = std::min(firstRow, e.top);
        endRow = std::max(endRow, e.bottom);
    }
    if (!k.leftTop.empty()) {
        firstRow = std::min(firstRow, k.leftTop.front());
        endRow = std::max(endRow, k.leftBottom.back());
    }

    k.active.clear();
    std::size_t nextEdge = 0, nextLeftTop = 0, nextLeftBottom = 0;
    for (int y = firstRow; y < endRow; ++y) {
        while (nextEdge < k.edges.size() && k.edges[nextEdge].top == y)
            k.active.push_back(k.edges[nextEdge++]);
        while (nextLeftTop < k.leftTop.size() && k.leftTop[nextLeftTop] <= y)
            ++nextLeftTop;
        while (nextLeftBottom < k.leftBottom.size() && k.leftBottom[nextLeftBottom] <= y)
            ++nextLeftBottom;
        bool leftOdd = (nextLeftTop - nextLeftBottom) % 2 != 0;

        k.crossings.clear();
        for (std::size_t i = 0; i < k.active.size();) {
            Edge& e = k.active[i];
            k.crossings.push_back(std::clamp<i64>(e.FirstRightOf(), 0, s.width));
            e.Step();
            if (e.bottom == y + 1) {
                e = k.active.back();
                k.active.pop_back();
            } else {
                ++i;
            }
        }
        std::sort(k.crossings.begin(), k.crossings.end());
        FillRow(s.Row(y), s.width, pixel, leftOdd, k.crossings);
    }
}

} // namespace

void FillPolygon(Surface& s, Pixel pixel, const POINT* points, int count) {
    if (!points || count < 3 || s.width <= 0 || s.height <= 0) return;
    thread_local PolygonScratch k;
    ClearEdges(k);
    AddRingEdges(s, points, count, k);
    FillEdges(s, pixel, k);
}

void FillPolyPolygon(Surface& s, Pixel pixel, const POINT* points, const int* counts,
                     int polygons) {
    if (!points || !counts || s.width <= 0 || s.height <= 0) return;
    thread_local PolygonScratch k;
    ClearEdges(k);
    for (int i = 0; i < polygons; ++i) {
        if (counts[i] < 0) return;
        if (counts[i] >= 3) AddRingEdges(s, points, counts[i], k);
        points += counts[i];
    }
    FillEdges(s, pixel, k);
}

void PolygonOutline(Surface& s, Pixel pixel, const POINT* points, int count) {
    if (!points) return;
    for (int i = 0; i < count; ++i) {
        POINT a = points[i], b = points[i + 1 == count ? 0 : i + 1];
        Line(s, pixel, a.x, a.y, b.x, b.y);
    }
}

// ---- Rectangles and blocks

void FillRect(Surface& s, Pixel pixel, const RECT& r) {
    int left = std::max(r.left, 0), right = std::min(r.right, s.width);
    int top = std::max(r.top, 0), bottom = std::min(r.bottom, s.height);
    if (left >= right || top >= bottom) return;
    // The first row doubled by copies and the others copied from it: every run clears its window
    // this way, and a loop over the pixels costs a fuzz build's instrumentation at each of them.
    Pixel* first = s.Row(top) + left;
    const std::size_t width = std::size_t(right - left);
    first[0] = pixel;
    for (std::size_t done = 1; done < width; done *= 2)
        std::memcpy(first + done, first, std::min(done, width - done) * sizeof(Pixel));
    for (int y = top + 1; y < bottom; ++y)
        std::memcpy(s.Row(y) + left, first, width * sizeof(Pixel));
}

namespace {

// A run of pixels at the same offset in both surfaces, after clipping.
struct Span {
    i64 dest, source, length;
};

// Clips a run of n pixels at dest and source to [0, destSize) and [0, sourceSize).
bool ClipSpan(i64 dest, i64 source, i64 n, i64 destSize, i64 sourceSize, Span& span) {
    i64 skip = std::max({i64(0), -dest, -source});
    i64 end = std::min({n, destSize - dest, sourceSize - source});
    if (end <= skip) return false;
    span = {dest + skip, source + skip, end - skip};
    return true;
}

// The source pixel under the centre of the destination pixel `at`, mapping the destination run
// that starts at `origin` and has signed length `size` onto the source run (`sourceOrigin`,
// `sourceSize`): floor(sourceOrigin + (at + 1/2 - origin) * sourceSize / size).
i64 SourceOf(i64 at, i64 origin, i64 size, i64 sourceOrigin, i64 sourceSize) {
    Wide n = Wide(2 * (at - origin) + 1) * sourceSize, d = Wide(2) * size;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    return sourceOrigin + i64(FloorDiv(n, d));
}

// The destination pixels of a run of signed length size from origin that lie on [0, limit).
Range DestRun(i64 origin, i64 size, i64 limit) {
    i64 lo = size > 0 ? origin : origin + size, hi = size > 0 ? origin + size : origin;
    return {std::max<i64>(lo, 0), std::min(hi, limit) - 1};
}

// Copy over 64-bit coordinates, so that a far corner of a block never overflows.
void CopyBlock(Surface& d, i64 x, i64 y, i64 width, i64 height, const Surface& src, i64 sourceX,
               i64 sourceY) {
    Span cols, rows;
    if (width <= 0 || height <= 0 || !ClipSpan(x, sourceX, width, d.width, src.width, cols) ||
        !ClipSpan(y, sourceY, height, d.height, src.height, rows))
        return;
    // Within one surface the rows are taken in the order that reads each before it is written.
    bool upwards = &d == &src && rows.dest > rows.source;
    for (i64 j = 0; j < rows.length; ++j) {
        i64 k = upwards ? rows.length - 1 - j : j;
        std::memmove(d.Row(int(rows.dest + k)) + cols.dest,
                     src.Row(int(rows.source + k)) + cols.source,
                     std::size_t(cols.length) * sizeof(Pixel));
    }
}

} // namespace

void Copy(Surface& d, int x, int y, int width, int height, const Surface& src, int sourceX,
          int sourceY) {
    CopyBlock(d, x, y, width, height, src, sourceX, sourceY);
}

void Stretch(Surface& d, int x, int y, int width, int height, const Surface& src, int sourceX,
             int sourceY, int sourceWidth, int sourceHeight) {
    if (width == sourceWidth && height == sourceHeight) {
        // A block given from its far corner is the same block, not mirrored.
        i64 left = width < 0 ? i64(x) + width : x, top = height < 0 ? i64(y) + height : y;
        i64 sourceLeft = width < 0 ? i64(sourceX) + width : sourceX;
        i64 sourceTop = height < 0 ? i64(sourceY) + height : sourceY;
        CopyBlock(d, left, top, std::abs(i64(width)), std::abs(i64(height)), src, sourceLeft,
                  sourceTop);
        return;
    }
    if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0) return;
    Range cols = DestRun(x, width, d.width), rows = DestRun(y, height, d.height);
    if (cols.first > cols.last || rows.first > rows.last) return;

    Surface aliased;
    const Surface* from = &src;
    if (&d == &src) from = &(aliased = src);

    std::vector<i64> sourceCol(std::size_t(cols.last - cols.first + 1));
    for (i64 px = cols.first; px <= cols.last; ++px)
        sourceCol[std::size_t(px - cols.first)] = SourceOf(px, x, width, sourceX, sourceWidth);
    for (i64 py = rows.first; py <= rows.last; ++py) {
        i64 sy = SourceOf(py, y, height, sourceY, sourceHeight);
        if (sy < 0 || sy >= from->height) continue;
        const Pixel* in = from->Row(int(sy));
        Pixel* out = d.Row(int(py));
        for (i64 px = cols.first; px <= cols.last; ++px) {
            i64 sx = sourceCol[std::size_t(px - cols.first)];
            if (sx >= 0 && sx < from->width) out[px] = in[sx];
        }
    }
}

} // namespace platform::raster
