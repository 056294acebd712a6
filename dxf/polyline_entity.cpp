// POLYLINE with its VERTEX and SEQEND. A polyline is drawn segment by segment while its vertices
// arrive: a straight segment as a line, one after a vertex with a bulge as an arc, one at least
// two pixels wide (the vertex's 40 and 41, else the header's) as a filled band. A 2D polyline
// lies in the plane of its extrusion. Spline-fit polylines and meshes need each vertex's flags,
// which follow its coordinates: their vertices are taken at the next group 0. A spline-fit
// polyline draws its fitted vertices, not its frame; a polygon mesh its M x N grid; a polyface
// mesh the visible edges of its faces.
#include "dxf/bulge_arc.h"
#include "dxf/entity_fields.h"
#include "dxf/interpreter_states.h"
#include "dxf/object_axes.h"
#include "dxf/wide_segment.h"
#include "store/rounding.h"

#include <cmath>
#include <cstdlib>

namespace {

using E = TEntityFields;

constexpr std::int16_t ClosedPolylineBit = 1; // for a mesh: closed in M
constexpr std::int16_t SplineFitBit = 4;
constexpr std::int16_t PolygonMeshBit = 16;
constexpr std::int16_t ClosedInNBit = 32;
constexpr std::int16_t PolyfaceBit = 64;
// Vertices of 3D polylines and meshes are points in space rather than in the polyline's plane.
constexpr std::int16_t SpatialPolylineBits = 8 | PolygonMeshBit | PolyfaceBit;
constexpr std::int16_t TakenAtItsEndBits = SplineFitBit | PolygonMeshBit | PolyfaceBit;

// Vertex flags.
constexpr int FrameVertexBit = 16;
constexpr int MeshPointBit = 64;
constexpr int FaceRecordBit = 128;

constexpr TGroupField VertexGroups[] = {{10, &E::X2}, {20, &E::Y2}, {62, &E::Colour}};
constexpr TGroupField FlaggedVertexGroups[] = {
    {10, &E::X2},    {20, &E::Y2},    {62, &E::Colour}, {70, &E::VertexFlags},
    {71, &E::Face1}, {72, &E::Face2}, {73, &E::Face3},  {74, &E::Face4}};
// A POLYLINE's header: its plane, its space and its mesh sizes.
constexpr TGroupField PolylineHeaderGroups[] = {{30, &E::Z1},
                                                {210, &E::ExtrusionX},
                                                {220, &E::ExtrusionY},
                                                {230, &E::ExtrusionZ},
                                                {67, &E::PolylinePaperSpace},
                                                {71, &E::MeshM},
                                                {72, &E::MeshN},
                                                {73, &E::SmoothM},
                                                {74, &E::SmoothN},
                                                {40, &E::DefaultStartWidth},
                                                {41, &E::DefaultEndWidth},
                                                {75, &E::SurfaceType}};

bool TakenAtItsEnd(const E& e) {
    return (e.PolylineFlags & TakenAtItsEndBits) != 0;
}

// The segment after the previous vertex is a band when it is wide, an arc when it bulges.
bool Plain(const TDrawSession& s) {
    const E& e = s.Run.Entity;
    return !IsArcBulge(e.PreviousBulge) && !IsWide(s, e.PreviousStartWidth, e.PreviousEndWidth);
}

// The segment after the previous vertex, from the plane point (x1, y1) to (x2, y2), in world
// coordinates relative to the output's origin: an arc of its bulge, a band of its widths.
void DrawShapedSegment(TDrawSession& s, double x1, double y1, double x2, double y2) {
    E& e = s.Run.Entity;
    TWorldPoint points[MaxBulgePoints];
    const std::size_t count = BulgeArcPoints({x1, y1}, {x2, y2}, e.PreviousBulge, points);
    if (IsWide(s, e.PreviousStartWidth, e.PreviousEndWidth)) {
        DrawBand(s, e.PolylineAxes, e.Z1, points, count, e.PreviousStartWidth, e.PreviousEndWidth);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const TWorldPoint w = ObjectToWorld(e.PolylineAxes, points[i].X, points[i].Y, e.Z1);
        points[i] = {w.X - s.OriginX, w.Y - s.OriginY};
    }
    s.Out->Polyline(points, count, e.Colour);
}

void CompleteVertex(TDrawSession& s) {
    E& e = s.Run.Entity;
    const double planeX = e.X2, planeY = e.Y2;
    const TWorldPoint w = ObjectToWorld(e.PolylineAxes, e.X2, e.Y2, e.Z1);
    e.X2 = w.X;
    e.Y2 = w.Y;
    MakeRelative(s, {&E::X2}, {&E::Y2});
    // The resolved colour stays in the entity's colour for the vertices after this one.
    bool shown = ResolveEntityColour(s);
    if (IsSet(e.X1) && IsSet(e.Y1) && shown) {
        if (!Plain(s))
            DrawShapedSegment(s, e.PlaneX1, e.PlaneY1, planeX, planeY);
        else
            s.Out->Line({e.X1, e.Y1}, {e.X2, e.Y2}, e.Colour);
    }
    if (!IsSet(e.FirstX)) {
        e.FirstX = e.X2;
        e.FirstY = e.Y2;
        e.PlaneFirstX = planeX;
        e.PlaneFirstY = planeY;
    }
    e.X1 = e.X2;
    e.Y1 = e.Y2;
    e.PlaneX1 = planeX;
    e.PlaneY1 = planeY;
    e.X2 = Unset;
    e.Y2 = Unset;
    e.PreviousBulge = e.BulgeHere;
    e.PreviousStartWidth = e.StartWidthHere >= 0 ? e.StartWidthHere : e.DefaultStartWidth;
    e.PreviousEndWidth = e.EndWidthHere >= 0 ? e.EndWidthHere : e.DefaultEndWidth;
    e.VertexDone = true;
}

void EndPolyline(TDrawSession& s) {
    const E& e = s.Run.Entity;
    bool closed = (e.PolylineFlags & ClosedPolylineBit) != 0;
    if (closed && AllSet(e, {&E::FirstX, &E::FirstY, &E::X1, &E::Y1}) && e.Colour > -1 &&
        InShownSpace(s)) {
        if (!Plain(s))
            DrawShapedSegment(s, e.PlaneX1, e.PlaneY1, e.PlaneFirstX, e.PlaneFirstY);
        else
            s.Out->Line({e.FirstX, e.FirstY}, {e.X1, e.Y1}, e.Colour);
    }
    s.Run.State = StateEntity;
}

// A vertex of a mesh as a world point relative to the output's origin.
TWorldPoint MeshPoint(TDrawSession& s) {
    const E& e = s.Run.Entity;
    return {e.X2 - s.OriginX, e.Y2 - s.OriginY};
}

int Index(double v) {
    return std::abs(RoundToInt16(v));
}

// A face names up to four earlier points; an edge that starts at a negative index is hidden.
void PolyfaceFace(TDrawSession& s) {
    E& e = s.Run.Entity;
    if (!ResolveEntityColour(s)) return;
    const double named[4] = {e.Face1, e.Face2, e.Face3, e.Face4};
    int count = 0;
    while (count < 4 && RoundToInt16(named[count]) != 0)
        ++count;
    const std::size_t kept = s.Mesh.Count < MeshPoints ? s.Mesh.Count : MeshPoints;
    const int edges = count == 2 ? 1 : count;
    for (int i = 0; i < edges; ++i) {
        const int from = RoundToInt16(named[i]);
        const int to = Index(named[(i + 1) % count]);
        if (from < 0 || std::size_t(from) > kept || to < 1 || std::size_t(to) > kept) continue;
        s.Out->Line(s.Mesh.Points[from - 1], s.Mesh.Points[to - 1], e.Colour);
    }
}

// The mesh's sizes as drawn: the smoothed ones for a smoothed surface.
void MeshSize(const E& e, std::size_t& m, std::size_t& n) {
    const bool smoothed = RoundToInt16(e.SurfaceType) != 0 && e.SmoothM >= 2 && e.SmoothN >= 2;
    const double dm = smoothed ? e.SmoothM : e.MeshM, dn = smoothed ? e.SmoothN : e.MeshN;
    m = dm >= 1 && dm < 65536 ? std::size_t(dm) : 1;
    n = dn >= 1 && dn < 65536 ? std::size_t(dn) : 1;
}

// Vertex k of an M x N mesh is (k / N, k % N): joined to the vertex before it in its row and to
// the one above it in the previous row. The first and the previous row wait in the mesh buffer;
// rows longer than half of it are drawn as rows only.
void PolygonMeshVertex(TDrawSession& s) {
    E& e = s.Run.Entity;
    const bool smoothed = RoundToInt16(e.SurfaceType) != 0 && e.SmoothM >= 2 && e.SmoothN >= 2;
    if (smoothed && (RoundToInt16(e.VertexFlags) & FrameVertexBit) != 0) return;
    std::size_t m, n;
    MeshSize(e, m, n);
    const std::size_t k = s.Mesh.Count++;
    const std::size_t row = k / n, column = k % n;
    const TWorldPoint p = MeshPoint(s);
    const bool shown = ResolveEntityColour(s);
    const bool grid = 2 * n <= MeshPoints;
    TWorldPoint* first = s.Mesh.Points;
    TWorldPoint* current = s.Mesh.Points + n;
    if (shown && column > 0) {
        const TWorldPoint before = grid ? current[column - 1] : TWorldPoint{e.X1, e.Y1};
        s.Out->Line(before, p, e.Colour);
    }
    if (shown && grid && row > 0) s.Out->Line(current[column], p, e.Colour);
    if (grid) {
        current[column] = p;
        if (row == 0) first[column] = p;
    }
    e.X1 = p.X;
    e.Y1 = p.Y;
    if (shown && grid && n > 1 && column == n - 1 && (e.PolylineFlags & ClosedInNBit) != 0)
        s.Out->Line(p, current[0], e.Colour);
}

void EndPolygonMesh(TDrawSession& s) {
    E& e = s.Run.Entity;
    std::size_t m, n;
    MeshSize(e, m, n);
    const std::size_t rows = s.Mesh.Count / n;
    if ((e.PolylineFlags & ClosedPolylineBit) == 0 || rows < 2 || 2 * n > MeshPoints) return;
    if (e.Colour <= -1 || !InShownSpace(s)) return;
    for (std::size_t column = 0; column < n; ++column)
        s.Out->Line(s.Mesh.Points[n + column], s.Mesh.Points[column], e.Colour);
}

void FlaggedVertex(TDrawSession& s) {
    E& e = s.Run.Entity;
    const int flags = RoundToInt16(e.VertexFlags);
    if ((e.PolylineFlags & PolyfaceBit) != 0) {
        if ((flags & MeshPointBit) != 0) {
            if (s.Mesh.Count < MeshPoints) s.Mesh.Points[s.Mesh.Count] = MeshPoint(s);
            ++s.Mesh.Count;
        } else if ((flags & FaceRecordBit) != 0) {
            PolyfaceFace(s);
        }
    } else if ((e.PolylineFlags & PolygonMeshBit) != 0) {
        PolygonMeshVertex(s);
    } else if ((flags & FrameVertexBit) == 0) { // spline fit: the frame is not drawn
        CompleteVertex(s);
    }
}

void StartVertexRecord(E& e) {
    e.InVertex = true;
    e.VertexDone = false;
    e.BulgeHere = 0;
    e.StartWidthHere = e.EndWidthHere = -1;
    e.VertexFlags = 0;
    e.Face1 = e.Face2 = e.Face3 = e.Face4 = 0;
}

// The vertices of a spline-fit polyline or a mesh, each taken whole at the group 0 after it.
void FlaggedVertices(TDrawSession& s) {
    E& e = s.Run.Entity;
    if (s.Reader.GroupCode != group::Keyword) {
        Collect(s, FlaggedVertexGroups);
        return;
    }
    if (e.InVertex && IsSet(e.X2) && IsSet(e.Y2)) FlaggedVertex(s);
    e.X2 = e.Y2 = Unset;
    if (s.Reader.ValueText == "VERTEX") {
        StartVertexRecord(e);
        return;
    }
    e.InVertex = false;
    if (s.Reader.ValueText != "SEQEND") return;
    if ((e.PolylineFlags & (PolygonMeshBit | PolyfaceBit)) == 0) {
        EndPolyline(s);
        return;
    }
    if ((e.PolylineFlags & PolyfaceBit) == 0) EndPolygonMesh(s);
    s.Run.State = StateEntity;
}

} // namespace

// The header takes its group 70 as the flags, as state 40 would, and its plane, space and mesh
// sizes; its other groups are ignored: a polyline takes its layer and colour from its vertices.
void StartPolyline(TDrawSession& s) {
    E& e = s.Run.Entity;
    for (double E::*f : {&E::FirstX, &E::FirstY, &E::X1, &E::Y1, &E::X2, &E::Y2})
        e.*f = Unset;
    e.PolylineFlags = 0;
    e.PolylinePaperSpace = 0;
    e.PolylineAxes = TObjectAxes();
    e.MeshM = e.MeshN = e.SmoothM = e.SmoothN = e.SurfaceType = 0;
    e.PreviousBulge = 0;
    e.PreviousStartWidth = e.PreviousEndWidth = -1;
    e.DefaultStartWidth = e.DefaultEndWidth = 0;
    e.InVertex = false;
    s.Mesh.Count = 0;
    StartAnyEntity(s);
    StartObjectAxes(s);
    s.Run.State = StatePolylineHeader;
}

// The next group 0 (its first VERTEX, or whatever comes) goes to state 40.
void PolylineHeader(TDrawSession& s) {
    E& e = s.Run.Entity;
    if (s.Reader.GroupCode == group::Keyword) {
        // A 2D polyline lies in the plane of its extrusion, at its elevation.
        if ((e.PolylineFlags & SpatialPolylineBits) != 0) {
            e.PolylineAxes = TObjectAxes();
            e.Z1 = 0;
        } else {
            e.PolylineAxes = EntityAxes(e);
        }
        s.Run.PairInHand = true;
        s.Run.State = StateEntity;
    } else if (s.Reader.GroupCode == group::Flags) {
        e.PolylineFlags = RoundToInt16(s.Reader.GroupValue);
    } else {
        for (const TGroupField& g : PolylineHeaderGroups)
            if (s.Reader.GroupCode == g.code) e.*(g.field) = s.Reader.GroupValue;
    }
}

// The vertex fields are not reset: the vertices of one polyline follow on from each other.
void StartVertex(TDrawSession& s) {
    StartAnyEntity(s);
    s.Run.Entity.PaperSpace = s.Run.Entity.PolylinePaperSpace;
    StartVertexRecord(s.Run.Entity);
    s.Run.State = StatePolyline;
}

// Later vertices are read here too: their VERTEX keywords are ignored, their groups 8 and 62
// replace those of the vertex before. A bulge belongs to the vertex whose record holds it.
void PolylineVertices(TDrawSession& s) {
    E& e = s.Run.Entity;
    if (TakenAtItsEnd(e)) {
        FlaggedVertices(s);
        return;
    }
    if (s.Reader.GroupCode == group::Keyword) {
        if (s.Reader.ValueText == "VERTEX")
            StartVertexRecord(e);
        else
            e.InVertex = false;
    } else if (s.Reader.GroupCode == group::Bulge) {
        if (e.InVertex) (e.VertexDone ? e.PreviousBulge : e.BulgeHere) = s.Reader.GroupValue;
        return;
    } else if (s.Reader.GroupCode == group::StartWidth) {
        if (e.InVertex)
            (e.VertexDone ? e.PreviousStartWidth : e.StartWidthHere) = s.Reader.GroupValue;
        return;
    } else if (s.Reader.GroupCode == group::EndWidth) {
        if (e.InVertex) (e.VertexDone ? e.PreviousEndWidth : e.EndWidthHere) = s.Reader.GroupValue;
        return;
    }
    Collect(s, VertexGroups);
    if (IsSet(e.X2) && IsSet(e.Y2)) CompleteVertex(s);
    if (IsGroup(s, group::Keyword, "SEQEND")) EndPolyline(s);
}
