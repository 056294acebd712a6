// SPLINE: flags (70: 1 closed, 2 periodic), degree (71), knots (40), weights (41), control points
// (10, 20), fit points (11, 21) and end tangents (12, 22 and 13, 23), all in world coordinates,
// collected into the run's spline buffer and drawn as one polyline at the next group 0. The
// counts (72 to 74) are not needed: the groups themselves are counted.
#include "dxf/entity_fields.h"
#include "dxf/interpreter_states.h"
#include "store/rounding.h"

#include <cmath>

namespace {

using E = TEntityFields;

constexpr TGroupField SplineGroups[] = {{62, &E::Colour}};

constexpr int ClosedBit = 1;
constexpr int PeriodicBit = 2;

// Waits until something is to be drawn, so that the colour group has had its chance to be read;
// later calls return the stored answer.
bool Shown(TDrawSession& s) {
    TSplineState& p = *s.Spline;
    if (!p.Resolved) {
        p.Shown = ResolveEntityColour(s);
        p.Resolved = true;
    }
    return p.Shown;
}

void AddControl(TDrawSession& s, TWorldPoint q) {
    TSplineState& p = *s.Spline;
    const double colour = s.Run.Entity.Colour;
    if (p.Streaming) {
        if (Shown(s)) s.Out->Line(p.Last, q, colour);
        p.Last = q;
        return;
    }
    // False means that q was not stored. It has to be drawn from here on, or the polygon would
    // miss a corner.
    if (p.Data.AddControl({q.X, q.Y})) return;
    // Full: the control polygon held is drawn, and the rest follows as it comes.
    if (Shown(s)) {
        // Curve serves as scratch space for the polygon and must be at least as long as the
        // control buffer. With n points held, the extra line joins point n - 1 to q.
        const int n = p.Data.ControlCount;
        for (int i = 0; i < n; ++i)
            p.Curve[i] = {p.Data.Control[i].X, p.Data.Control[i].Y};
        s.Out->Polyline(p.Curve, std::size_t(n), colour);
        if (n > 0) s.Out->Line(p.Curve[n - 1], q, colour);
    }
    // Kept even when the spline is hidden, so that the streaming branch has its starting point.
    p.Last = q;
    p.Streaming = true;
}

void CompletePoint(TDrawSession& s, double y) {
    TSplineState& p = *s.Spline;
    // Points are moved by the origin, but tangents are directions and stay as read: with an origin
    // x of 100, a point at 130 becomes 30, while a tangent of 1 remains 1.
    const TWorldPoint q{p.OpenX - s.OriginX, y - s.OriginY};
    if (p.OpenCode == group::X)
        AddControl(s, q);
    else if (p.OpenCode == group::SecondX)
        p.Data.AddFit({q.X, q.Y});
    else if (p.OpenCode == group::ThirdX) {
        p.Data.HasStartTangent = true;
        p.Data.StartTangent = {p.OpenX, y};
    } else if (p.OpenCode == group::FourthX) {
        p.Data.HasEndTangent = true;
        p.Data.EndTangent = {p.OpenX, y};
    }
    // A second y without a new x then matches no open point and is ignored.
    p.OpenCode = 0;
}

void Finish(TDrawSession& s) {
    TSplineState& p = *s.Spline;
    // A streamed spline is already on the output as lines, so nothing is left to draw.
    if (p.Streaming || !Shown(s)) return;
    TSplineData& d = p.Data;
    const double size =
        d.ControlCount > 0 ? BoxSize(d.Control, d.ControlCount) : BoxSize(d.Fit, d.FitCount);
    p.Count = 0;
    const TSplineDrawn drawn = FlattenSpline(d, CurveTolerance(s, size), [&](TVec2 q) {
        // Accepts MaxSplineChords + 1 vertices, one more than there are chords, which fills Curve
        // exactly; further ones are dropped.
        if (p.Count <= std::size_t(MaxSplineChords)) p.Curve[p.Count++] = {q.X, q.Y};
    });
    if (drawn != TSplineDrawn::Nothing) s.Out->Polyline(p.Curve, p.Count, s.Run.Entity.Colour);
}

} // namespace

// The buffer is reused, so whatever the previous spline left in it is reset before the first group
// arrives.
void StartSpline(TDrawSession& s) {
    TSplineState& p = *s.Spline;
    p.Data.Clear();
    p.Count = 0;
    p.OpenCode = 0;
    p.Resolved = p.Shown = p.Streaming = false;
    StartAnyEntity(s);
    s.Run.State = StateSpline;
}

void SplineEntity(TDrawSession& s) {
    TSplineState& p = *s.Spline;
    const double code = s.Reader.GroupCode, value = s.Reader.GroupValue;
    if (FinishedByKeyword(s, Finish)) return;
    if (code == group::X || code == group::SecondX || code == group::ThirdX ||
        code == group::FourthX) {
        p.OpenX = value;
        p.OpenCode = code;
    } else if (code == group::Y || code == group::SecondY || code == group::ThirdY ||
               code == group::FourthY) {
        // A y completes only the x of its own pair: 21 - (20 - 10) = 11, so group 21 needs an open
        // 11. Otherwise it is dropped.
        if (p.OpenCode == code - (group::Y - group::X)) CompletePoint(s, value);
    } else if (code == group::Size) {
        // The shared group names do not fit here: in a SPLINE, group 40 is a knot and 41 a weight.
        p.Data.AddKnot(value);
    } else if (code == group::XScale) {
        p.Data.AddWeight(value);
    } else if (code == group::Flags) {
        const int flags = RoundToInt16(value);
        p.Data.Closed = (flags & ClosedBit) != 0;
        p.Data.Periodic = (flags & PeriodicBit) != 0;
    } else if (code == group::Degree) {
        p.Data.Degree = RoundToInt16(value);
    } else {
        Collect(s, SplineGroups);
    }
}
