// LWPOLYLINE: its vertices (10, 20), each with the bulge (42) of the segment after it, closed by
// bit 1 of group 70, in the plane of its extrusion (210, 220, 230) at its elevation (38). The
// extrusion follows the vertices, so they wait in a fixed buffer until the next group 0; a longer
// one streams. Straight segments are lines, bulges arcs of world points; a segment at least two
// pixels wide (43 for all, 40 and 41 a vertex's own) is a filled band.
#include "dxf/bulge_arc.h"
#include "dxf/entity_fields.h"
#include "dxf/interpreter_states.h"
#include "dxf/object_axes.h"
#include "dxf/wide_segment.h"
#include "store/rounding.h"

namespace {

using E = TEntityFields;

constexpr TGroupField LwPolylineGroups[] = {
    {62, &E::Colour}, {210, &E::ExtrusionX}, {220, &E::ExtrusionY}, {230, &E::ExtrusionZ}};

constexpr int ClosedBit = 1;

// One segment from a to b in the entity's plane, drawn in world coordinates.
void DrawSegment(TDrawSession& s, const TLwVertex& a, const TLwVertex& b) {
    TLwPolylineState& p = s.LwPolyline;
    E& e = s.Run.Entity;
    if (!p.Resolved) {
        p.Shown = ResolveEntityColour(s);
        p.Resolved = true;
    }
    if (!p.Shown) return;
    const TObjectAxes axes = EntityAxes(e);
    TWorldPoint points[MaxBulgePoints];
    const std::size_t count = BulgeArcPoints({a.X, a.Y}, {b.X, b.Y}, a.Bulge, points);
    const double w0 = a.StartWidth >= 0 ? a.StartWidth : p.Width;
    const double w1 = a.EndWidth >= 0 ? a.EndWidth : p.Width;
    if (IsWide(s, w0, w1)) {
        DrawBand(s, axes, p.Elevation, points, count, w0, w1);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const TWorldPoint w = ObjectToWorld(axes, points[i].X, points[i].Y, p.Elevation);
        points[i] = {w.X - s.OriginX, w.Y - s.OriginY};
    }
    if (count == 2)
        s.Out->Line(points[0], points[1], e.Colour);
    else
        s.Out->Polyline(points, count, e.Colour);
}

void StreamVertex(TDrawSession& s, const TLwVertex& v) {
    TLwPolylineState& p = s.LwPolyline;
    DrawSegment(s, p.Last, v);
    p.Last = v;
}

void AddVertex(TDrawSession& s, const TLwVertex& v) {
    TLwPolylineState& p = s.LwPolyline;
    if (p.Streaming) {
        StreamVertex(s, v);
        return;
    }
    if (p.Count < LwPolylineVertices) {
        p.Vertices[p.Count++] = v;
        return;
    }
    // Full: what waits is drawn, and the rest follows as it comes.
    for (std::size_t i = 1; i < p.Count; ++i)
        DrawSegment(s, p.Vertices[i - 1], p.Vertices[i]);
    p.First = p.Vertices[0];
    p.Last = p.Vertices[p.Count - 1];
    p.Streaming = true;
    StreamVertex(s, v);
}

void CloseOpenVertex(TDrawSession& s) {
    TLwPolylineState& p = s.LwPolyline;
    if (p.HasOpen && IsSet(p.Open.X) && IsSet(p.Open.Y)) AddVertex(s, p.Open);
    p.HasOpen = false;
}

void Finish(TDrawSession& s) {
    TLwPolylineState& p = s.LwPolyline;
    CloseOpenVertex(s);
    const bool closed = (RoundToInt16(p.Flags) & ClosedBit) != 0;
    if (p.Streaming) {
        if (closed) DrawSegment(s, p.Last, p.First);
        return;
    }
    for (std::size_t i = 1; i < p.Count; ++i)
        DrawSegment(s, p.Vertices[i - 1], p.Vertices[i]);
    if (closed && p.Count > 1) DrawSegment(s, p.Vertices[p.Count - 1], p.Vertices[0]);
}

} // namespace

void StartLwPolyline(TDrawSession& s) {
    TLwPolylineState& p = s.LwPolyline;
    p.Count = 0;
    p.Streaming = p.HasOpen = p.Resolved = p.Shown = false;
    p.Flags = p.Elevation = p.Width = 0;
    StartAnyEntity(s);
    StartObjectAxes(s);
    s.Run.State = StateLwPolyline;
}

void LwPolylineEntity(TDrawSession& s) {
    TLwPolylineState& p = s.LwPolyline;
    const double code = s.Reader.GroupCode, value = s.Reader.GroupValue;
    if (FinishedByKeyword(s, Finish)) return;
    if (code == group::X) {
        CloseOpenVertex(s);
        p.Open = {value, Unset, 0, -1, -1};
        p.HasOpen = true;
    } else if (code == group::Y) {
        if (p.HasOpen) p.Open.Y = value;
    } else if (code == group::Bulge) {
        if (p.HasOpen) p.Open.Bulge = value;
    } else if (code == group::StartWidth) {
        if (p.HasOpen) p.Open.StartWidth = value;
    } else if (code == group::EndWidth) {
        if (p.HasOpen) p.Open.EndWidth = value;
    } else if (code == group::ConstantWidth) {
        p.Width = value;
    } else if (code == group::Flags) {
        p.Flags = value;
    } else if (code == group::Elevation) {
        p.Elevation = value;
    } else {
        Collect(s, LwPolylineGroups);
    }
}
