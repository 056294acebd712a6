/*
 * Turns closed rings into edges sorted by lower y, then sweeps a horizontal line upwards across
 * them. Load fills the edge table and resets the sweep. Each CrossingsAt call drops edges that
 * have ended, admits those that have begun and returns their sorted x in a buffer that the next
 * call overwrites.
 */
#include "geometry/ring_scan.h"

#include <algorithm>
#include <cmath>

TFillOutcome TRingScan::Load(const TRings& rings, double cosAngle, double sinAngle) {
    EdgeCount = NextEdge = ActiveCount = 0;
    CrossingsLeft = MaxScanCrossings;
    Low = High = 0;
    const std::size_t total = rings.Points.size();
    std::size_t start = 0;
    for (std::uint32_t size : rings.Sizes) {
        if (start >= total) break;
        const std::size_t count = std::min<std::size_t>(size, total - start);
        auto turned = [&](std::size_t i) {
            const TVec2 p = rings.Points[start + i];
            return TVec2{p.X * cosAngle + p.Y * sinAngle, p.Y * cosAngle - p.X * sinAngle};
        };
        for (std::size_t i = 0; i < count; ++i) {
            const TVec2 a = turned(i), b = turned(i + 1 < count ? i + 1 : 0);
            if (!std::isfinite(a.X) || !std::isfinite(a.Y) || !std::isfinite(b.X) ||
                !std::isfinite(b.Y))
                return EdgeCount = 0, TFillOutcome::NotFinite;
            // Also drops the closing edge of no length that a repeated first point gives, and
            // keeps the slope's divisor from being zero.
            if (a.Y == b.Y) continue; // crosses no line, or lies along one
            if (EdgeCount == MaxFillEdges) return EdgeCount = 0, TFillOutcome::TooManyEdges;
            const TVec2 lo = a.Y < b.Y ? a : b, hi = a.Y < b.Y ? b : a;
            const double slope = (hi.X - lo.X) / (hi.Y - lo.Y);
            if (!std::isfinite(slope)) return EdgeCount = 0, TFillOutcome::NotFinite;
            Edges[EdgeCount++] = {lo.Y, hi.Y, lo.X, slope};
        }
        start += count;
    }
    if (EdgeCount == 0) return TFillOutcome::Empty;
    std::sort(Edges, Edges + EdgeCount,
              [](const TEdge& a, const TEdge& b) { return a.YLow < b.YLow; });
    Low = Edges[0].YLow;
    High = Edges[0].YHigh;
    for (std::size_t i = 1; i < EdgeCount; ++i)
        High = std::max(High, Edges[i].YHigh);
    return TFillOutcome::Done;
}

std::span<const double> TRingScan::CrossingsAt(double y) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < ActiveCount; ++i)
        if (Edges[Active[i]].YHigh > y) Active[kept++] = Active[i];
    ActiveCount = kept;
    // With edges from y 0 to 5 and 5 to 9 sharing a vertex, a line at 5 counts only the upper one,
    // so crossings stay paired.
    for (; NextEdge < EdgeCount && Edges[NextEdge].YLow <= y; ++NextEdge)
        if (Edges[NextEdge].YHigh > y) Active[ActiveCount++] = std::uint32_t(NextEdge);
    // Equality stops too: spending exactly the last crossing would leave zero, which Exhausted
    // reports as a stop despite a valid result.
    if (ActiveCount >= CrossingsLeft) {
        CrossingsLeft = 0;
        return {};
    }
    CrossingsLeft -= ActiveCount;
    for (std::size_t i = 0; i < ActiveCount; ++i) {
        const TEdge& e = Edges[Active[i]];
        Xs[i] = e.XAtLow + (y - e.YLow) * e.Slope;
    }
    std::sort(Xs, Xs + ActiveCount);
    return {Xs, ActiveCount};
}
