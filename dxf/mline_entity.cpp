// MLINE: its vertices (11, 21) in world coordinates, each with the direction of the segment that
// starts there (12, 22) and its miter (13, 23), then for each element its parameters (74 how many,
// 41 each): the first is how far along the miter the element passes the vertex (the scale is
// already in it), the others where along the segment the element starts and where its breaks
// begin and end. Each element is drawn from vertex to vertex as its pieces, closed back to the
// first vertex when 71 has bit 2. The caps and fill that its style (in the OBJECTS section) may
// give are not drawn. Segments are drawn as each vertex completes: only the vertex before and the
// first wait.
#include "dxf/entity_fields.h"
#include "dxf/interpreter_states.h"
#include "store/rounding.h"

#include <cmath>

namespace {

using E = TEntityFields;

constexpr TGroupField MLineGroups[] = {{62, &E::Colour}};

constexpr double ParameterCount = 74;
constexpr double Parameter = 41;
constexpr double MLineFlags = 71;
constexpr int ClosedBit = 2;

bool Finite(TWorldPoint p) {
    return std::isfinite(p.X) && std::isfinite(p.Y);
}

// One element from its point at the vertex before (with its parameters) to its point at the next
// vertex, along the segment's direction.
void DrawElement(TDrawSession& s, const TMLineElement& from, TWorldPoint to,
                 TWorldPoint direction) {
    const double colour = s.Run.Entity.Colour;
    const TWorldPoint a = from.At;
    const double length = std::hypot(direction.X, direction.Y);
    const int pieces = from.ParameterCount - 1; // the starts and ends after the offset
    if (pieces <= 0 || !(length > 0) || !std::isfinite(length)) {
        if (Finite(a) && Finite(to)) s.Out->Line(a, to, colour);
        return;
    }
    const TWorldPoint u{direction.X / length, direction.Y / length};
    const double end = (to.X - a.X) * u.X + (to.Y - a.Y) * u.Y;
    for (int i = 1; i < from.ParameterCount; i += 2) {
        const double t0 = from.Parameters[i];
        const double t1 = i + 1 < from.ParameterCount ? from.Parameters[i + 1] : end;
        const TWorldPoint p{a.X + t0 * u.X, a.Y + t0 * u.Y}, q{a.X + t1 * u.X, a.Y + t1 * u.Y};
        if (Finite(p) && Finite(q)) s.Out->Line(p, q, colour);
    }
}

void Segment(TDrawSession& s, const TMLineVertex& from, const TMLineVertex& to) {
    TMLineState& m = s.KindStates().MLine;
    if (!m.Resolved) {
        m.Shown = ResolveEntityColour(s);
        m.Resolved = true;
    }
    if (!m.Shown) return;
    const int n = from.ElementCount < to.ElementCount ? from.ElementCount : to.ElementCount;
    for (int k = 0; k < n; ++k)
        DrawElement(s, from.Elements[k], to.Elements[k].At, from.Direction);
}

void CompleteVertex(TDrawSession& s) {
    TMLineState& m = s.KindStates().MLine;
    if (!m.HasOpen) return;
    m.HasOpen = false;
    TMLineVertex& v = m.Open;
    for (int k = 0; k < v.ElementCount; ++k) {
        TMLineElement& e = v.Elements[k];
        const double offset = e.ParameterCount > 0 ? e.Parameters[0] : 0;
        e.At = {v.At.X + offset * v.Miter.X, v.At.Y + offset * v.Miter.Y};
    }
    if (m.Vertices == 0)
        m.First = v;
    else
        Segment(s, m.Previous, v);
    m.Previous = v;
    ++m.Vertices;
}

void Finish(TDrawSession& s) {
    TMLineState& m = s.KindStates().MLine;
    CompleteVertex(s);
    if ((RoundToInt16(m.Flags) & ClosedBit) != 0 && m.Vertices > 1) Segment(s, m.Previous, m.First);
}

void Point(TDrawSession& s, double code, double y) {
    TMLineState& m = s.KindStates().MLine;
    const TWorldPoint q{m.OpenX, y};
    if (code == group::SecondY) {
        m.Open.At = {q.X - s.OriginX, q.Y - s.OriginY};
    } else if (code == group::ThirdY) {
        m.Open.Direction = q;
    } else if (code == group::FourthY) {
        m.Open.Miter = q;
    }
}

} // namespace

void StartMLine(TDrawSession& s) {
    TMLineState& m = s.KindStates().MLine;
    m.Vertices = 0;
    m.HasOpen = false;
    m.OpenCode = 0;
    m.Element = -1;
    m.Flags = 0;
    m.Resolved = m.Shown = false;
    StartAnyEntity(s);
    s.Run.State = StateMLine;
}

void MLineEntity(TDrawSession& s) {
    if (FinishedByKeyword(s, Finish)) return;
    TMLineState& m = s.KindStates().MLine;
    const double code = s.Reader.GroupCode, value = s.Reader.GroupValue;
    if (code == group::SecondX) {
        // A new vertex: the one before is complete.
        CompleteVertex(s);
        m.Open.ElementCount = 0;
        m.Open.Direction = m.Open.Miter = {};
        m.Open.At = {};
        m.Element = -1;
        m.HasOpen = true;
    }
    if (code == group::SecondX || code == group::ThirdX || code == group::FourthX) {
        m.OpenX = value;
        m.OpenCode = code;
    } else if (code == group::SecondY || code == group::ThirdY || code == group::FourthY) {
        if (m.HasOpen && m.OpenCode == code - (group::Y - group::X)) Point(s, code, value);
        m.OpenCode = 0;
    } else if (code == ParameterCount) {
        if (m.HasOpen && m.Open.ElementCount < MLineElements) {
            m.Element = m.Open.ElementCount++;
            m.Open.Elements[m.Element].ParameterCount = 0;
        } else {
            m.Element = -1; // past the elements held
        }
    } else if (code == Parameter) {
        if (m.Element >= 0) {
            TMLineElement& e = m.Open.Elements[m.Element];
            if (e.ParameterCount < MLineParameters) e.Parameters[e.ParameterCount++] = value;
        }
    } else if (code == MLineFlags) {
        m.Flags = value;
    } else {
        Collect(s, MLineGroups);
    }
}
