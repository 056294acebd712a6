// LEADER: its vertices (10, 20) in world coordinates, joined by straight segments (72 = 0) or by a
// curve through them (72 = 1), with a closed filled arrowhead at the first vertex unless 71 is 0.
// The arrowhead is $DIMASZ long times $DIMSCALE, or what the leader's DSTYLE extended data sets
// for them (1070 41 and 40, each followed by its 1040 value). The vertices wait in the run's
// spline buffer as fit points until the next group 0; past its capacity the rest are drawn as
// lines as they come. The extrusion (210 ... 230) only turns the plane of the arrowhead, which
// is seen from above as drawn here.
#include "dxf/entity_fields.h"
#include "dxf/interpreter_states.h"
#include "geometry/arrowhead.h"
#include "store/rounding.h"

#include <cmath>

namespace {

using E = TEntityFields;

constexpr TGroupField LeaderGroups[] = {{62, &E::Colour}};

constexpr double VertexCount = 76;
constexpr double ArrowFlag = 71;
constexpr double PathType = 72;
constexpr double ExtendedInteger = 1070;
constexpr double ExtendedReal = 1040;
constexpr double ExtendedHandle = 1005;
constexpr double ArrowSizeVariable = 41; // DIMASZ, as the extended data names it
constexpr double ScaleVariable = 40;     // DIMSCALE

bool Shown(TDrawSession& s, TLeaderState& p) {
    if (!p.Resolved) {
        p.Shown = ResolveEntityColour(s);
        p.Resolved = true;
    }
    return p.Shown;
}

void AddVertex(TDrawSession& s, TWorldPoint q) {
    TLeaderState& p = s.KindStates().Leader;
    TSplineState& buffer = *s.Spline;
    if (p.Count == 0) p.Tip = q;
    if (p.Count == 1) p.Next = q;
    ++p.Count;
    if (p.Streaming) {
        if (Shown(s, p)) s.Out->Line(p.Last, q, s.Run.Entity.Colour);
        p.Last = q;
        return;
    }
    if (buffer.Data.AddFit({q.X, q.Y})) return;
    // Full: what is held is drawn, the rest follows as lines.
    if (Shown(s, p)) {
        const int n = buffer.Data.FitCount;
        for (int i = 0; i < n; ++i)
            buffer.Curve[i] = {buffer.Data.Fit[i].X, buffer.Data.Fit[i].Y};
        s.Out->Polyline(buffer.Curve, std::size_t(n), s.Run.Entity.Colour);
        s.Out->Line(buffer.Curve[n - 1], q, s.Run.Entity.Colour);
    }
    p.Last = q;
    p.Streaming = true;
}

void DrawPath(TDrawSession& s) {
    TLeaderState& p = s.KindStates().Leader;
    TSplineState& buffer = *s.Spline;
    TSplineData& d = buffer.Data;
    const double colour = s.Run.Entity.Colour;
    if (p.Streaming) return;
    buffer.Count = 0;
    if (p.Curved && d.FitCount >= 3) {
        const TSplineDrawn drawn =
            FlattenSpline(d, CurveTolerance(s, BoxSize(d.Fit, d.FitCount)), [&](TVec2 q) {
                if (buffer.Count <= std::size_t(MaxSplineChords))
                    buffer.Curve[buffer.Count++] = {q.X, q.Y};
            });
        if (drawn == TSplineDrawn::FitCurve) {
            s.Out->Polyline(buffer.Curve, buffer.Count, colour);
            return;
        }
        buffer.Count = 0;
    }
    for (int i = 0; i < d.FitCount; ++i)
        buffer.Curve[buffer.Count++] = {d.Fit[i].X, d.Fit[i].Y};
    if (buffer.Count == 2)
        s.Out->Line(buffer.Curve[0], buffer.Curve[1], colour);
    else
        s.Out->Polyline(buffer.Curve, buffer.Count, colour);
}

void Finish(TDrawSession& s) {
    TLeaderState& p = s.KindStates().Leader;
    if (p.Count < 2 || !Shown(s, p)) return;
    DrawPath(s);
    if (!p.Arrowhead) return;
    double size = p.ArrowSize >= 0 ? p.ArrowSize : s.Run.ArrowSize;
    double scale = p.Scale >= 0 ? p.Scale : s.Run.DimScale;
    if (scale == 0) scale = 1; // a scale of 0 follows the view; here the drawing's own
    TVec2 corners[3];
    if (!ClosedArrowhead({p.Tip.X, p.Tip.Y}, {p.Next.X, p.Next.Y}, size * scale, corners)) return;
    // Four corners, the last twice, as a solid of three gives them: blocks keep those.
    const TWorldPoint outline[4] = {{corners[0].X, corners[0].Y},
                                    {corners[1].X, corners[1].Y},
                                    {corners[2].X, corners[2].Y},
                                    {corners[2].X, corners[2].Y}};
    s.Out->FilledPolygon(outline, 4, s.Run.Entity.Colour);
}

void Override(TLeaderState& p, double value) {
    if (p.OverrideCode == ArrowSizeVariable) p.ArrowSize = value;
    if (p.OverrideCode == ScaleVariable) p.Scale = value;
    p.OverrideCode = 0;
}

} // namespace

void StartLeader(TDrawSession& s) {
    TLeaderState& p = s.KindStates().Leader;
    p = TLeaderState();
    s.Spline->Data.Clear();
    s.Spline->Count = 0;
    StartAnyEntity(s);
    s.Run.State = StateLeader;
}

void LeaderEntity(TDrawSession& s) {
    if (FinishedByKeyword(s, Finish)) return;
    TLeaderState& p = s.KindStates().Leader;
    const double code = s.Reader.GroupCode, value = s.Reader.GroupValue;
    if (code == group::X) {
        p.OpenX = value;
        p.HasOpenX = true;
    } else if (code == group::Y) {
        if (p.HasOpenX) AddVertex(s, {p.OpenX - s.OriginX, value - s.OriginY});
        p.HasOpenX = false;
    } else if (code == ArrowFlag) {
        p.Arrowhead = RoundToInt16(value) != 0;
    } else if (code == PathType) {
        p.Curved = RoundToInt16(value) == 1;
    } else if (code == ExtendedInteger) {
        // A DSTYLE override is a 1070 naming the variable, then its value.
        if (p.OverrideCode == 0)
            p.OverrideCode = value;
        else
            Override(p, value);
    } else if (code == ExtendedReal || code == ExtendedHandle) {
        if (p.OverrideCode != 0) Override(p, value);
    } else if (code != VertexCount) {
        Collect(s, LeaderGroups);
    }
}
