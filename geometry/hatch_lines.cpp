#include "geometry/hatch_lines.h"

#include <cmath>

namespace {

struct THatchRun {
    double Cos, Sin, Y; // the line y (in the turned plane) and the way back to the rings' plane
    TSegmentSink Sink;
    void* Context;
    double Left; // segments still allowed

    bool Emit(double x0, double x1) {
        if (Left <= 0) return false;
        Left -= 1;
        Sink(Context, {x0 * Cos - Y * Sin, x0 * Sin + Y * Cos},
             {x1 * Cos - Y * Sin, x1 * Sin + Y * Cos});
        return true;
    }
};

// The dashes of the pattern from origin that fall within [x0, x1]; false when out of segments.
bool Dashes(THatchRun& run, std::span<const double> dashes, double length, double origin, double x0,
            double x1) {
    if (!(length > 0) || !std::isfinite(length) || (x1 - x0) / length > MaxDashRepeats)
        return run.Emit(x0, x1);
    double pos = origin + std::floor((x0 - origin) / length) * length;
    // Counted as well as measured: far from the origin, adding a short dash may not move pos.
    for (double periods = 0; pos < x1 && periods <= MaxDashRepeats + 2; ++periods) {
        for (double d : dashes) {
            const double end = pos + std::fabs(d);
            if (d > 0 && end > x0 && pos < x1) {
                if (!run.Emit(std::fmax(pos, x0), std::fmin(end, x1))) return false;
            } else if (d == 0 && pos >= x0 && pos <= x1) {
                if (!run.Emit(pos, pos)) return false;
            }
            pos = end;
            if (pos >= x1) break;
        }
    }
    return true;
}

} // namespace

TFillOutcome HatchLinesTo(const TRings& rings, const THatchLine& line, TRingScan& scan,
                          TSegmentSink sink, void* context) {
    const double c = std::cos(line.Angle), s = std::sin(line.Angle);
    // In the plane turned by minus the angle the lines run along x, one every `across` in y.
    double along = line.Offset.X * c + line.Offset.Y * s;
    double across = line.Offset.Y * c - line.Offset.X * s;
    if (!std::isfinite(along) || !std::isfinite(across) || across == 0)
        return TFillOutcome::NoSpacing;
    if (across < 0) along = -along, across = -across; // the same lines, counted upwards
    const double baseX = line.Base.X * c + line.Base.Y * s;
    const double baseY = line.Base.Y * c - line.Base.X * s;
    if (!std::isfinite(baseX) || !std::isfinite(baseY)) return TFillOutcome::NotFinite;
    const TFillOutcome loaded = scan.Load(rings, c, s);
    if (loaded != TFillOutcome::Done) return loaded;

    const double first = std::ceil((scan.MinY() - baseY) / across);
    const double last = std::floor((scan.MaxY() - baseY) / across);
    if (!(last - first < MaxHatchLines)) return TFillOutcome::TooDense; // NaN included
    // So many spacings from the base point that the next line's number rounds to this one's.
    const double exact = 4503599627370496.0; // 2^52
    if (!(std::fabs(first) < exact) || !(std::fabs(last) < exact)) return TFillOutcome::TooDense;
    double length = 0;
    for (double d : line.Dashes)
        length += std::fabs(d);
    THatchRun run{c, s, 0, sink, context, MaxHatchSegments};
    for (double k = first; k <= last; k += 1) {
        run.Y = baseY + k * across;
        const double origin = baseX + k * along;
        const auto xs = scan.CrossingsAt(run.Y);
        if (scan.Exhausted()) return TFillOutcome::Truncated;
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
            if (!(xs[i] < xs[i + 1])) continue;
            if (!Dashes(run, line.Dashes, length, origin, xs[i], xs[i + 1]))
                return TFillOutcome::Truncated;
        }
    }
    return TFillOutcome::Done;
}
