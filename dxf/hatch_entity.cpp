// HATCH: a boundary set of paths (91 of them, each starting at its 92) in the plane of the
// extrusion (210, 220, 230) at the elevation of group 30, and what fills it. A polyline path (92
// bit 2) gives vertices (10, 20) with bulges (42) and a closed flag (73); an edge path gives lines
// (72 = 1), circular arcs (2: centre, radius 40, angles 50 and 51, 73 counter-clockwise), elliptic
// arcs (3: centre, major axis end 11, 21, ratio 40, parameters 50 and 51 in degrees, 73) and
// splines (4: degree 94, periodic 74, knots 40, control points with weights 42, fit points 11,
// 21 and end tangents 12, 22 and 13, 23); other edge types are left out. Each path is one ring,
// closed from its end back to its start whatever the file says. The source objects (97, 330),
// style (75), seed points (98) and the rest are not needed.
//
// Drawn at the next group 0: a solid fill (70 = 1), a gradient (450 = 1, in its first colour: 421
// or 63) or a pattern without lines as one set of filled rings, even-odd; a pattern as its lines
// (53, 43 ... 46, 49) clipped to the rings, or filled when its lines are too dense to tell apart.
// A clockwise arc or elliptic arc (73 = 0) gives its angles as seen from below: it runs clockwise
// from -50 to -51. A boundary larger than the buffer (hatch_state.h) is drawn as its outline.
#include "dxf/entity_fields.h"
#include "dxf/hatch_state.h"
#include "dxf/interpreter_states.h"
#include "dxf/object_axes.h"
#include "geometry/arc_flatten.h"
#include "geometry/ellipse_flatten.h"
#include "store/rounding.h"

#include <cmath>
#include <numbers>

namespace {

using E = TEntityFields;
using H = THatchState;

constexpr TGroupField HeadGroups[] = {{30, &E::Z1},
                                      {62, &E::Colour},
                                      {210, &E::ExtrusionX},
                                      {220, &E::ExtrusionY},
                                      {230, &E::ExtrusionZ}};
constexpr TGroupField ColourGroups[] = {{62, &E::Colour}};

constexpr int PolylinePathBit = 2;
constexpr double Radians = std::numbers::pi / 180;
constexpr double FirstExtendedData = 1000;
constexpr std::size_t HatchBlockSegments = 2048;

// The groups that come after the boundary and so end it: style, pattern type, angle, scale,
// double flag, pattern lines, pixel size, seed points, gradient.
bool EndsBoundary(double code) {
    return code == 75 || code == 76 || code == 52 || code == 41 || code == 77 || code == 78 ||
           code == 53 || code == 47 || code == 98 || code >= 450;
}

bool Finite(TVec2 p) {
    return std::isfinite(p.X) && std::isfinite(p.Y);
}

TWorldPoint ToWorld(const TDrawSession& s, const TObjectAxes& axes, TVec2 p) {
    const TWorldPoint w = ObjectToWorld(axes, p.X, p.Y, s.Run.Entity.Z1);
    return {w.X - s.OriginX, w.Y - s.OriginY};
}

bool Shown(TDrawSession& s) {
    H& h = *s.Hatch;
    if (!h.Resolved) {
        h.Shown = ResolveEntityColour(s);
        h.Resolved = true;
    }
    return h.Shown;
}

// The buffer is full: what it holds is outlined, and the rest of the boundary streams.
void StartStreaming(TDrawSession& s) {
    H& h = *s.Hatch;
    h.Streaming = true;
    const bool shown = Shown(s);
    const TObjectAxes axes = EntityAxes(s.Run.Entity);
    const double colour = s.Run.Entity.Colour;
    std::size_t at = 0;
    for (std::size_t r = 0; r < h.RingCount; at += h.Sizes[r], ++r) {
        if (!shown || h.Sizes[r] == 0) continue;
        for (std::size_t k = 0; k < h.Sizes[r]; ++k)
            h.World[k] = ToWorld(s, axes, h.Points[at + k]);
        s.Out->Polyline(h.World, h.Sizes[r], colour);
        s.Out->Line(h.World[h.Sizes[r] - 1], h.World[0], colour);
    }
    // The ring being read goes on as lines from its last point.
    h.StreamRingPoints = 0;
    if (h.InRing && h.PointCount > h.RingStart) {
        h.StreamFirst = h.Points[h.RingStart];
        h.StreamLast = h.Points[h.PointCount - 1];
        h.StreamRingPoints = h.PointCount - h.RingStart;
        if (shown && h.StreamRingPoints > 1) {
            const std::size_t n = h.StreamRingPoints;
            for (std::size_t k = 0; k < n; ++k)
                h.World[k] = ToWorld(s, axes, h.Points[h.RingStart + k]);
            s.Out->Polyline(h.World, n, colour);
        }
    }
}

void Append(TDrawSession& s, TVec2 p) {
    H& h = *s.Hatch;
    if (!Finite(p)) return;
    if (h.Streaming) {
        if (h.StreamRingPoints == 0) {
            h.StreamFirst = p;
        } else if (p.X != h.StreamLast.X || p.Y != h.StreamLast.Y) {
            if (Shown(s)) {
                const TObjectAxes axes = EntityAxes(s.Run.Entity);
                s.Out->Line(ToWorld(s, axes, h.StreamLast), ToWorld(s, axes, p),
                            s.Run.Entity.Colour);
            }
        }
        h.StreamLast = p;
        ++h.StreamRingPoints;
        return;
    }
    if (!h.InRing) {
        if (h.RingCount == HatchRings) {
            StartStreaming(s);
            Append(s, p);
            return;
        }
        h.InRing = true;
        h.RingStart = h.PointCount;
    } else if (h.PointCount > h.RingStart) {
        const TVec2 last = h.Points[h.PointCount - 1];
        if (last.X == p.X && last.Y == p.Y) return; // where the edge before ended
    }
    if (h.PointCount == HatchPoints) {
        StartStreaming(s);
        Append(s, p);
        return;
    }
    h.Points[h.PointCount++] = p;
}

// The ring closes back on its first point.
void EndRing(TDrawSession& s) {
    H& h = *s.Hatch;
    if (h.Streaming) {
        if (h.StreamRingPoints > 1 && Shown(s)) {
            const TObjectAxes axes = EntityAxes(s.Run.Entity);
            s.Out->Line(ToWorld(s, axes, h.StreamLast), ToWorld(s, axes, h.StreamFirst),
                        s.Run.Entity.Colour);
        }
        h.StreamRingPoints = 0;
        h.InRing = false;
        return;
    }
    if (!h.InRing) return;
    h.InRing = false;
    std::size_t n = h.PointCount - h.RingStart;
    if (n > 1) {
        const TVec2 first = h.Points[h.RingStart], last = h.Points[h.PointCount - 1];
        if (first.X == last.X && first.Y == last.Y) {
            --h.PointCount;
            --n;
        }
    }
    if (n == 0) return;
    h.Sizes[h.RingCount++] = std::uint32_t(n);
}

double Tolerance(const TDrawSession& s, double size) {
    return CurveTolerance(s, std::isfinite(size) ? std::fabs(size) : 0);
}

void BulgeTo(TDrawSession& s, TVec2 from, TVec2 to, double bulge) {
    const double chord = std::hypot(to.X - from.X, to.Y - from.Y);
    FlattenBulge(from, to, bulge, Tolerance(s, chord), [&](TVec2 p) { Append(s, p); });
}

// A polyline path's vertex, once its 10 and 20 have come: the segment from the one before.
void CommitVertex(TDrawSession& s) {
    H& h = *s.Hatch;
    if (!h.HasVertex || !h.VertexHasY) {
        h.HasVertex = false;
        return;
    }
    h.HasVertex = false;
    if (!h.HasPrevious) {
        Append(s, h.Vertex);
        h.FirstVertex = h.Vertex;
        h.HasPrevious = true;
    } else {
        BulgeTo(s, h.Previous, h.Vertex, h.PreviousBulge);
    }
    h.Previous = h.Vertex;
    h.PreviousBulge = h.VertexBulge;
}

void EndEdge(TDrawSession& s) {
    H& h = *s.Hatch;
    const TVec2 centre{h.X1, h.Y1};
    auto append = [&](TVec2 p) { Append(s, p); };
    // A clockwise arc: its angles mirrored, its sweep negative.
    double start = h.Start * Radians;
    double sweep = CounterClockwiseSweep(h.Start * Radians, h.End * Radians);
    if (h.Ccw == 0) {
        start = -start;
        sweep = -sweep;
    }
    switch (h.Edge) {
    case H::TEdge::Line:
        Append(s, centre);
        Append(s, {h.X2, h.Y2});
        break;
    case H::TEdge::Arc:
        if (sweep != 0) FlattenArc(centre, h.Size, start, sweep, Tolerance(s, h.Size), append);
        break;
    case H::TEdge::Ellipse: {
        const double major = std::hypot(h.X2, h.Y2);
        const double largest = major * std::fmax(1, std::fabs(h.Size));
        if (sweep != 0)
            FlattenEllipseSweep(centre, {h.X2, h.Y2}, h.Size, start, sweep, Tolerance(s, largest),
                                append);
        break;
    }
    case H::TEdge::Spline: {
        TSplineData& d = h.Spline;
        const TVec2* points = d.ControlCount > 0 ? d.Control : d.Fit;
        const int count = d.ControlCount > 0 ? d.ControlCount : d.FitCount;
        double size = 0;
        for (int i = 1; i < count; ++i)
            size = std::fmax(size, std::fmax(std::fabs(points[i].X - points[0].X),
                                             std::fabs(points[i].Y - points[0].Y)));
        FlattenSpline(d, Tolerance(s, size), append);
        break;
    }
    default:
        break;
    }
    h.Edge = H::TEdge::None;
}

void EndPath(TDrawSession& s) {
    H& h = *s.Hatch;
    if (h.PolylinePath) {
        CommitVertex(s);
        if (h.HasPrevious && h.Closed != 0 && h.PreviousBulge != 0)
            BulgeTo(s, h.Previous, h.FirstVertex, h.PreviousBulge);
    } else {
        EndEdge(s);
    }
    EndRing(s);
    h.PolylinePath = false;
    h.HasVertex = h.HasPrevious = false;
    h.Edge = H::TEdge::None;
}

void StartPath(TDrawSession& s, double flags) {
    H& h = *s.Hatch;
    EndPath(s);
    h.PolylinePath = (RoundToInt16(flags) & PolylinePathBit) != 0;
    h.Closed = 0;
    h.PreviousBulge = 0;
}

void StartEdge(TDrawSession& s, double type) {
    H& h = *s.Hatch;
    EndEdge(s);
    const int t = RoundToInt16(type);
    h.Edge = t == 1   ? H::TEdge::Line
             : t == 2 ? H::TEdge::Arc
             : t == 3 ? H::TEdge::Ellipse
             : t == 4 ? H::TEdge::Spline
                      : H::TEdge::Unknown;
    h.X1 = h.Y1 = h.X2 = h.Y2 = h.Size = h.Start = h.End = 0;
    h.Ccw = 1;
    h.OpenCode = 0;
    if (h.Edge == H::TEdge::Spline) h.Spline.Clear();
}

// A group of a spline edge.
bool SplineGroup(H& h, double code, double value) {
    TSplineData& d = h.Spline;
    if (code == 94) {
        d.Degree = RoundToInt16(value);
    } else if (code == 74) {
        d.Periodic = value != 0;
    } else if (code == 40) {
        d.AddKnot(value);
    } else if (code == 42) {
        d.AddWeight(value);
    } else if (code == 10 || code == 11 || code == 12 || code == 13) {
        h.OpenX = value;
        h.OpenCode = code;
    } else if (code == 20 || code == 21 || code == 22 || code == 23) {
        if (h.OpenCode != code - 10) return true;
        const TVec2 p{h.OpenX, value};
        if (code == 20)
            d.AddControl(p);
        else if (code == 21)
            d.AddFit(p);
        else if (code == 22) {
            d.HasStartTangent = true;
            d.StartTangent = p;
        } else {
            d.HasEndTangent = true;
            d.EndTangent = p;
        }
        h.OpenCode = 0;
    } else {
        return code == 73 || code == 95 || code == 96 || code == 97;
    }
    return true;
}

// A group of an edge's data.
bool EdgeGroup(H& h, double code, double value) {
    if (h.Edge == H::TEdge::Spline) return SplineGroup(h, code, value);
    if (h.Edge == H::TEdge::Unknown || h.Edge == H::TEdge::None) return false;
    if (code == 10)
        h.X1 = value;
    else if (code == 20)
        h.Y1 = value;
    else if (code == 11)
        h.X2 = value;
    else if (code == 21)
        h.Y2 = value;
    else if (code == 40)
        h.Size = value;
    else if (code == 50)
        h.Start = value;
    else if (code == 51)
        h.End = value;
    else if (code == 73)
        h.Ccw = value;
    else
        return false;
    return true;
}

// A group of the boundary; false for one that ends it.
bool PathGroup(TDrawSession& s, double code, double value) {
    H& h = *s.Hatch;
    if (code == 92) {
        StartPath(s, value);
        return true;
    }
    if (code == 93 || code == 97 || code == 330) return true;
    if (h.PolylinePath) {
        if (code == 10) {
            CommitVertex(s);
            h.HasVertex = true;
            h.VertexHasY = false;
            h.Vertex = {value, 0};
            h.VertexBulge = 0;
        } else if (code == 20) {
            if (h.HasVertex) {
                h.Vertex.Y = value;
                h.VertexHasY = true;
            }
        } else if (code == 42) {
            if (h.HasVertex) h.VertexBulge = value;
        } else if (code == 73) {
            h.Closed = value;
        } else {
            return !EndsBoundary(code); // 72, has bulges, and whatever else a path carries
        }
        return true;
    }
    if (code == 72) {
        StartEdge(s, value);
        return true;
    }
    // The data of an edge type we do not draw, and whatever else an edge may carry, is skipped.
    return EdgeGroup(h, code, value) || !EndsBoundary(code);
}

void AfterGroup(TDrawSession& s, double code, double value) {
    H& h = *s.Hatch;
    if (code == 53) {
        h.LineOpen = h.LineCount < HatchPatternLines;
        if (h.LineOpen) h.Lines[h.LineCount++] = {value, {}, {}, h.DashCount, 0};
        return;
    }
    H::TPatternLine* line = h.LineOpen ? &h.Lines[h.LineCount - 1] : nullptr;
    if (code == 43) {
        if (line) line->Base.X = value;
    } else if (code == 44) {
        if (line) line->Base.Y = value;
    } else if (code == 45) {
        if (line) line->Offset.X = value;
    } else if (code == 46) {
        if (line) line->Offset.Y = value;
    } else if (code == 49) {
        if (line && h.DashCount < HatchDashes) {
            h.Dashes[h.DashCount++] = value;
            ++line->DashCount;
        }
    } else if (code == 450) {
        h.Gradient = RoundToInt16(value) == 1;
    } else if (code == 63) {
        if (!h.HasGradientColour) h.GradientColour = value;
        h.HasGradientColour = true;
    } else if (code == 421) {
        if (!h.HasGradientTrueColour) h.GradientTrueColour = value;
        h.HasGradientTrueColour = true;
    } else if (code != 10 && code != 20) {
        Collect(s, ColourGroups);
    }
}

void FillSolid(TDrawSession& s) {
    H& h = *s.Hatch;
    const TObjectAxes axes = EntityAxes(s.Run.Entity);
    for (std::size_t i = 0; i < h.PointCount; ++i)
        h.World[i] = ToWorld(s, axes, h.Points[i]);
    s.Out->FilledRings(h.World, h.Sizes, h.RingCount, s.Run.Entity.Colour);
}

// The segments of the pattern, counted without drawing them, up to limit.
std::size_t PatternSegments(H& h, const TRings& rings, std::size_t limit) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < h.LineCount && n <= limit; ++i) {
        const H::TPatternLine& p = h.Lines[i];
        const THatchLine line{
            p.Angle * Radians, p.Base, p.Offset, {h.Dashes + p.FirstDash, p.DashCount}};
        HatchLines(rings, line, *h.Scan, [&](TVec2, TVec2) { ++n; });
    }
    return n;
}

// The pattern's lines inside the rings; false when no family could be drawn because they are too
// dense to tell apart from a solid fill, which the hatch then gets instead. A block definition
// keeps a pattern of at most HatchBlockSegments lines, a record each, and the fill in place of a
// denser one: the records of a drawing are few.
bool FillPattern(TDrawSession& s) {
    H& h = *s.Hatch;
    const TObjectAxes axes = EntityAxes(s.Run.Entity);
    const TRings rings{{h.Points, h.PointCount}, {h.Sizes, h.RingCount}};
    const bool recorded = s.Out == &s.Recorded || s.Out == &s.RecordedAndShown;
    if (recorded && PatternSegments(h, rings, HatchBlockSegments) > HatchBlockSegments)
        return false;
    const double colour = s.Run.Entity.Colour;
    bool some = false, dense = false;
    double segments = 0;
    auto segment = [&](TVec2 a, TVec2 b) {
        s.Out->Line(ToWorld(s, axes, a), ToWorld(s, axes, b), colour);
        ++segments;
    };
    for (std::size_t i = 0; i < h.LineCount; ++i) {
        const H::TPatternLine& p = h.Lines[i];
        const THatchLine line{
            p.Angle * Radians, p.Base, p.Offset, {h.Dashes + p.FirstDash, p.DashCount}};
        const TFillOutcome drawn = HatchLines(rings, line, *h.Scan, segment);
        if (drawn == TFillOutcome::TooDense)
            dense = true;
        else
            some = true;
        // One call's bound holds for the whole hatch, however many families it has.
        if (drawn == TFillOutcome::Truncated || segments >= MaxHatchSegments) break;
    }
    return some || !dense;
}

void Finish(TDrawSession& s) {
    H& h = *s.Hatch;
    if (h.Part == H::TPart::Paths) EndPath(s);
    if (h.Streaming) {
        EndRing(s);
        return;
    }
    E& e = s.Run.Entity;
    if (h.Gradient) {
        if (h.HasGradientColour) e.Colour = h.GradientColour;
        if (h.HasGradientTrueColour) e.TrueColour = h.GradientTrueColour;
    }
    if (h.RingCount == 0 || !Shown(s)) return;
    const bool solid = h.SolidFlag == 1 || h.Gradient || h.LineCount == 0;
    if (solid || !FillPattern(s)) FillSolid(s);
}

} // namespace

void StartHatch(TDrawSession& s) {
    H& h = *s.Hatch;
    h.PointCount = h.RingCount = h.RingStart = 0;
    h.InRing = h.Streaming = h.Resolved = h.Shown = false;
    h.StreamRingPoints = 0;
    h.Part = H::TPart::Head;
    h.SolidFlag = 0;
    h.Gradient = h.HasGradientColour = h.HasGradientTrueColour = false;
    h.PolylinePath = h.HasVertex = h.HasPrevious = false;
    h.Edge = H::TEdge::None;
    h.LineCount = h.DashCount = 0;
    h.LineOpen = false;
    s.Run.Entity.Z1 = 0;
    StartAnyEntity(s);
    StartObjectAxes(s);
    s.Run.State = StateHatch;
}

void HatchEntity(TDrawSession& s) {
    if (FinishedByKeyword(s, Finish)) return;
    H& h = *s.Hatch;
    const double code = s.Reader.GroupCode, value = s.Reader.GroupValue;
    if (code >= FirstExtendedData) return;
    switch (h.Part) {
    case H::TPart::Head:
        if (code == 91) {
            h.Part = H::TPart::Paths;
        } else if (code == group::Flags) {
            h.SolidFlag = value;
        } else if (code != 10 && code != 20) {
            Collect(s, HeadGroups);
        }
        return;
    case H::TPart::Paths:
        if (PathGroup(s, code, value)) return;
        EndPath(s);
        h.Part = H::TPart::After;
        AfterGroup(s, code, value);
        return;
    case H::TPart::After:
        AfterGroup(s, code, value);
        return;
    }
}
