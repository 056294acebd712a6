#include "render/view_transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Pixels per world unit that fit span into pixels; infinite for no span at all.
double FittingScale(double pixels, double span) {
    return span > 0 ? pixels / span : std::numeric_limits<double>::infinity();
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
