#include "render/view_transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Pixels per world unit that fit span into pixels; infinite for no span at all.
double FittingScale(double pixels, double span) {
    return span > 0 ? pixels / span : std::numeric_limits<double>::infinity();
}

// Finite extents that still tell their two sides apart, with room for the pixels between them.
bool Distinct(double low, double high, int pixels) {
    constexpr double Precision = 1e-12; // of a double's 16 digits, some left to the pixels
    const double span = high - low;
    return std::isfinite(low) && std::isfinite(high) && std::isfinite(span) &&
           std::abs(span) > Precision * pixels * std::max(std::abs(low), std::abs(high));
}

bool Usable(const TView& view) {
    return Distinct(view.WorldLeft, view.WorldRight, view.ClientWidth) &&
           Distinct(view.WorldTop, view.WorldBottom, view.ClientHeight);
}

} // namespace

bool FitView(TView& view, const TWorldBox& box) {
    if (box.Empty()) return false;
    const double width = view.ClientWidth, height = view.ClientHeight;
    if (!(width > 0 && height > 0)) return false;
    // A client too small for the margins is filled whole.
    const bool room = width > 4 * FitMargin && height > 4 * FitMargin;
    const double usableWidth = room ? width - 2 * FitMargin : width;
    const double usableHeight = room ? height - 2 * FitMargin : height;
    const double spanX = box.Right - box.Left, spanY = box.Top - box.Bottom;
    double scale = std::min(FittingScale(usableWidth, spanX), FittingScale(usableHeight, spanY));
    if (std::isinf(scale)) scale = std::min(usableWidth, usableHeight); // a single point
    // Halves first, so that a box across the whole range of doubles keeps a finite centre.
    const double centreX = box.Left / 2 + box.Right / 2;
    const double centreY = box.Bottom / 2 + box.Top / 2;
    const double halfWidth = width / 2 / scale, halfHeight = height / 2 / scale;
    const double left = centreX - halfWidth, right = centreX + halfWidth;
    const double top = centreY + halfHeight, bottom = centreY - halfHeight;
    if (!(scale > 0) || !std::isfinite(right - left) || !std::isfinite(top - bottom) ||
        !(right > left) || !(top > bottom))
        return false;
    view.WorldLeft = left;
    view.WorldRight = right;
    view.WorldTop = top;
    view.WorldBottom = bottom;
    return true;
}

TView ZoomedAbout(const TView& view, double x, double y, double factor) {
    if (!(factor > 0) || view.ClientWidth == 0 || view.ClientHeight == 0) return view;
    const double spanX = TView::Span(view.WorldLeft, view.WorldRight);
    const double spanY = TView::Span(view.WorldTop, view.WorldBottom);
    const double atX = view.WorldLeft + (x - view.ClientLeft) * spanX / view.ClientWidth;
    const double atY = view.WorldTop + (y - view.ClientTop) * spanY / view.ClientHeight;
    TView zoomed = view;
    zoomed.WorldLeft = atX - (atX - view.WorldLeft) / factor;
    zoomed.WorldRight = zoomed.WorldLeft + spanX / factor;
    zoomed.WorldTop = atY - (atY - view.WorldTop) / factor;
    zoomed.WorldBottom = zoomed.WorldTop + spanY / factor;
    return Usable(zoomed) ? zoomed : view;
}

TView Panned(const TView& view, double dx, double dy) {
    if (view.ClientWidth == 0 || view.ClientHeight == 0) return view;
    const double spanX = TView::Span(view.WorldLeft, view.WorldRight);
    const double spanY = TView::Span(view.WorldTop, view.WorldBottom);
    TView panned = view;
    panned.WorldLeft = view.WorldLeft - dx * spanX / view.ClientWidth;
    panned.WorldRight = panned.WorldLeft + spanX;
    panned.WorldTop = view.WorldTop - dy * spanY / view.ClientHeight;
    panned.WorldBottom = panned.WorldTop + spanY;
    return Usable(panned) ? panned : view;
}
