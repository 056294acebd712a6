// Filled polygons with holes, by the even-odd rule, as horizontal spans for a rasteriser.
#pragma once

#include "geometry/ring_scan.h"

#include <algorithm>
#include <cmath>

// Calls span(int row, double left, double right) for each run of the inside along the rows
// firstRow to lastRow, left to right, rows upwards, each row sampled at its middle, row + 0.5
// (the rings in pixel units, rows increasing with y): a pixel x of the row is inside when
// left <= x + 0.5 < right. Only rows that the rings reach are scanned; the caller bounds the
// rows (its target's height), the work is the rows times the edges they cross, up to
// MaxScanCrossings (then Truncated, the rows so far filled). Else the outcome of loading the
// rings (see TRingScan::Load): no call unless Done.
template <typename TSpan>
TFillOutcome FillSpans(const TRings& rings, int firstRow, int lastRow, TRingScan& scan,
                       TSpan&& span) {
    const TFillOutcome loaded = scan.Load(rings);
    if (loaded != TFillOutcome::Done) return loaded;
    const double from = std::max(double(firstRow), std::ceil(scan.MinY() - 0.5));
    const double to = std::min(double(lastRow), std::ceil(scan.MaxY() - 0.5) - 1);
    if (!(from <= to)) return TFillOutcome::Done;
    for (int row = int(from), last = int(to);; ++row) {
        const auto xs = scan.CrossingsAt(row + 0.5);
        if (scan.Exhausted()) return TFillOutcome::Truncated;
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2)
            if (xs[i] < xs[i + 1]) span(row, xs[i], xs[i + 1]);
        if (row == last) break;
    }
    return TFillOutcome::Done;
}
