// MESH (the subdivision mesh): after its subclass marker, its vertices (92 how many, then 10, 20,
// 30 each) in world coordinates, its face list (93 how many entries, then 90 each: a face's
// vertex count and its vertices' indices), its edge list (94 how many edges, then two 90 each)
// and its creases (95, 140), which are not needed. The edges are drawn from the edge list as it
// comes; a mesh without one draws the edges of its faces at the next group 0. The vertices wait
// in the run's mesh buffers (MeshVertices of them: an edge that names one past it is left out), as
// does the face list (MeshFaceEntries entries: the faces past it are left out).
#include "dxf/entity_fields.h"
#include "dxf/interpreter_states.h"

#include <cmath>

namespace {

using E = TEntityFields;
using TList = TMeshReading::TList;

constexpr TGroupField MeshGroups[] = {{62, &E::Colour}};

constexpr double Subclass = 100;
constexpr double VertexCount = 92, FaceListSize = 93, EdgeCount = 94, CreaseCount = 95;
constexpr double Entry = 90;
constexpr double Crease = 140;

bool Shown(TDrawSession& s, TMeshReading& m) {
    if (!m.Resolved) {
        m.Shown = ResolveEntityColour(s);
        m.Resolved = true;
    }
    return m.Shown;
}

// The held vertex of index i, or false.
bool VertexAt(TDrawSession& s, double i, TWorldPoint& p) {
    const TMeshReading& m = s.KindStates().Mesh;
    if (!(i >= 0) || i >= double(m.VertexCount) || i >= double(MeshVertices) || i != std::floor(i))
        return false;
    p = s.MeshBuffers().Vertices[std::size_t(i)];
    return true;
}

void Edge(TDrawSession& s, double a, double b) {
    TMeshReading& m = s.KindStates().Mesh;
    TWorldPoint p, q;
    if (VertexAt(s, a, p) && VertexAt(s, b, q) && Shown(s, m))
        s.Out->Line(p, q, s.Run.Entity.Colour);
}

void DrawFaces(TDrawSession& s) {
    TMeshReading& m = s.KindStates().Mesh;
    const std::int32_t* f = s.MeshBuffers().Faces;
    std::size_t at = 0;
    while (at < m.FaceEntries) {
        const std::int64_t n = f[at];
        if (n <= 0 || std::int64_t(at) + n >= std::int64_t(m.FaceEntries)) break;
        for (std::int64_t k = 0; k < n; ++k)
            Edge(s, f[at + 1 + std::size_t(k)], f[at + 1 + std::size_t((k + 1) % n)]);
        at += std::size_t(n) + 1;
    }
}

void Finish(TDrawSession& s) {
    TMeshReading& m = s.KindStates().Mesh;
    if (!m.HasEdges) DrawFaces(s);
}

void StartList(TMeshReading& m, TList list, double count) {
    m.List = list;
    m.Remaining = count > 0 && std::isfinite(count) ? count : 0;
    m.EdgeStart = -1;
}

void ListEntry(TDrawSession& s, double value) {
    TMeshReading& m = s.KindStates().Mesh;
    if (m.Remaining <= 0) return;
    m.Remaining -= 1;
    if (m.List == TList::Faces) {
        // An entry that is no index keeps its place, so that the faces after it stay in step.
        if (m.FaceEntries < MeshFaceEntries)
            s.MeshBuffers().Faces[m.FaceEntries++] =
                std::fabs(value) < 0x1p31 ? std::int32_t(value) : -1;
        else
            m.FacesOverflow = true;
    } else if (m.List == TList::Edges) {
        // Two entries an edge: the first of each pair leaves an odd number behind it.
        if (std::fmod(m.Remaining, 2) != 0) {
            m.EdgeStart = value;
            return;
        }
        Edge(s, m.EdgeStart, value);
    }
}

} // namespace

void StartMesh(TDrawSession& s) {
    s.KindStates().Mesh = TMeshReading();
    StartAnyEntity(s);
    s.Run.State = StateMesh;
}

void MeshEntity(TDrawSession& s) {
    if (FinishedByKeyword(s, Finish)) return;
    TMeshReading& m = s.KindStates().Mesh;
    const double code = s.Reader.GroupCode, value = s.Reader.GroupValue;
    if (!m.InMesh) {
        if (code == Subclass && s.Reader.ValueText == "AcDbSubDMesh")
            m.InMesh = true;
        else
            Collect(s, MeshGroups);
        return;
    }
    if (code == VertexCount) {
        StartList(m, TList::Vertices, value);
    } else if (code == FaceListSize) {
        StartList(m, TList::Faces, value);
    } else if (code == EdgeCount) {
        StartList(m, TList::Edges, 2 * value);
        m.HasEdges = m.Remaining > 0;
    } else if (code == CreaseCount) {
        StartList(m, TList::Other, value);
    } else if (code == Entry) {
        ListEntry(s, value);
    } else if (code == group::X && m.List == TList::Vertices) {
        m.OpenX = value;
        m.OpenAxes = 1;
    } else if (code == group::Y && m.List == TList::Vertices && m.OpenAxes == 1) {
        if (m.VertexCount < MeshVertices)
            s.MeshBuffers().Vertices[m.VertexCount] = {m.OpenX - s.OriginX, value - s.OriginY};
        ++m.VertexCount;
        m.OpenAxes = 0;
    } else if (code != Crease) {
        Collect(s, MeshGroups);
    }
}
