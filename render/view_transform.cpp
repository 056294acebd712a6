#include "render/view_transform.h"

#include "store/rounding.h"

#include <cmath>

namespace {

constexpr double LowestPixel = -32768;
constexpr double HighestPixel = 32767;
constexpr double ZeroSpanReplacement = 1; // one drawing unit

// The span is taken afresh on every call, as the extents may change while the header is read.
double Span(double low, double high) {
    const double span = high - low;
    return span == 0 ? ZeroSpanReplacement : span;
}

} // namespace

std::int16_t ClampRound(double v) {
    if (std::isnan(v)) return 0;
    if (v < LowestPixel) v = LowestPixel;
    if (v > HighestPixel) v = HighestPixel;
    return std::int16_t(RoundHalfAway(v));
}

// The order of the operations is fixed, so that every map rounds the same way.
std::int16_t TView::MapX(double x) const {
    double d = x - WorldLeft;
    d = d * ClientWidth;
    d = d / Span(WorldLeft, WorldRight);
    d = d + ClientLeft;
    return ClampRound(d);
}

std::int16_t TView::MapY(double y) const {
    double d = y - WorldTop;
    d = d * ClientHeight;
    d = d / Span(WorldTop, WorldBottom);
    d = d + ClientTop;
    return ClampRound(d);
}

std::int16_t TView::ScaleX(double d) const {
    return ClampRound((ClientWidth * d) / Span(WorldLeft, WorldRight));
}

std::int16_t TView::ScaleY(double d) const {
    return ClampRound((ClientHeight * d) / Span(WorldTop, WorldBottom));
}
