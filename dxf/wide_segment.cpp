#include "dxf/wide_segment.h"

#include "dxf/entity_fields.h"
#include "dxf/object_axes.h"

#include <cmath>

namespace {

constexpr double NarrowestBand = 2; // pixels

TWorldPoint Normal(TWorldPoint a, TWorldPoint b) {
    const double dx = b.X - a.X, dy = b.Y - a.Y, length = std::hypot(dx, dy);
    if (!(length > 0)) return {0, 0};
    return {-dy / length, dx / length};
}

} // namespace

bool IsWide(const TDrawSession& s, double w0, double w1) {
    const double widest = std::fmax(w0, w1);
    return widest > 0 && std::abs(double(s.View.ScaleX(widest))) >= NarrowestBand;
}

// A wide segment as a band of quadrilaterals, one for each step of its centre line, the width
// going from w0 to w1; corners between steps lie on the bisector so that the quadrilaterals join.
void DrawBand(TDrawSession& s, const TObjectAxes& axes, double elevation,
              const TWorldPoint (&centre)[MaxBulgePoints], std::size_t count, double w0,
              double w1) {
    const TEntityFields& e = s.Run.Entity;
    auto world = [&](TWorldPoint q) {
        const TWorldPoint w = ObjectToWorld(axes, q.X, q.Y, elevation);
        return TWorldPoint{w.X - s.OriginX, w.Y - s.OriginY};
    };
    auto side = [&](std::size_t i) {
        TWorldPoint n = Normal(centre[i == 0 ? 0 : i - 1], centre[i == 0 ? 1 : i]);
        if (i > 0 && i + 1 < count) {
            const TWorldPoint m = Normal(centre[i], centre[i + 1]);
            n = Normal({0, 0}, {n.Y + m.Y, -(n.X + m.X)}); // the bisector, of unit length
        }
        const double half = (w0 + (w1 - w0) * double(i) / double(count - 1)) / 2;
        return TWorldPoint{n.X * half, n.Y * half};
    };
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const TWorldPoint n0 = side(i), n1 = side(i + 1);
        const TWorldPoint a = centre[i], b = centre[i + 1];
        const TWorldPoint outline[4] = {
            world({a.X + n0.X, a.Y + n0.Y}), world({b.X + n1.X, b.Y + n1.Y}),
            world({b.X - n1.X, b.Y - n1.Y}), world({a.X - n0.X, a.Y - n0.Y})};
        s.Out->FilledPolygon(outline, 4, e.Colour);
    }
}
