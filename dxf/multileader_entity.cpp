// MULTILEADER (and MLEADER, its other name): groups nested in blocks that reuse the same codes.
// Its context (300 "CONTEXT_DATA{" ... 301 "}") holds the arrowhead size (140) and the content:
// MTEXT (text 304, at 12, 22 along 13, 23, height 41, width 43, line spacing 45, attachment 171)
// or a block, named by its record's handle (341), at 15, 25 scaled by 16, 26, turned by 46 (a
// handle that the BLOCK_RECORD table did not give draws no block). Each leader in it (302
// "LEADER{" ... 303 "}") has its landing point (10, 20), where its lines end, and a dogleg from
// there along 11, 21 for 40; each of its lines (304 "LEADER_LINE{" ... 305 "}") its vertices
// (10, 20) from the arrowhead's tip, all in world coordinates. The content is drawn at the end of
// the context; the leaders wait for the entity's groups after it, which say how they are drawn:
// 170 (0 none, 1 straight, 2 curved through the vertices and the landing), 91 (their colour, a
// colour number or a true colour in the low bytes of 0xC3000000 or 0xC2000000; any other: the
// entity's), 42 (the arrowhead size when the context gives none), 291 (0: no doglegs).
#include "dxf/entity_fields.h"
#include "dxf/interpreter_states.h"
#include "geometry/arrowhead.h"
#include "render/curve_walker.h"
#include "render/mtext.h"
#include "store/rounding.h"

#include <cmath>

namespace {

using E = TEntityFields;

// Read only at Entity depth, once the entity's own codes 170, 91, 42 and 291 have been ruled out;
// inside the context a 62 is ignored.
constexpr TGroupField MultiLeaderGroups[] = {{62, &E::Colour}};

constexpr double ContextStart = 300, ContextEnd = 301;
constexpr double LeaderStart = 302, LeaderEnd = 303;
// At Context depth 304 carries a piece of the text; at Leader depth it opens a line. Only the
// current depth tells them apart.
constexpr double LineStartOrText = 304, LineEnd = 305;
constexpr double ArrowSize = 140;
constexpr double TextHeight = 41, TextWidth = 43, TextSpacing = 45, TextAttachment = 171;
// 291 also has two meanings: at Leader depth it switches that leader's dogleg, at Entity depth the
// doglegs of all leaders.
constexpr double HasText = 290, HasDogleg = 291;
constexpr double DoglegLength = 40;
constexpr double HasBlock = 296, BlockHandle = 341, BlockRotation = 46;
constexpr double LeaderType = 170, LeaderColour = 91, EntityArrowSize = 42;
constexpr double NoLeaders = 0, CurvedLeaders = 2;
constexpr std::uint32_t ColourNumberKind = 0xC3, TrueColourKind = 0xC2;
constexpr double BlockAtX = 15, BlockAtY = 25, BlockScaleX = 16, BlockScaleY = 26;

// Each level opens only from the one directly above it and closes back to it, so a bracket that
// arrives at another depth changes nothing.
enum TDepth { Entity = 0, Context = 1, Leader = 2, LeaderLine = 3 };

// The first caller resolves the entity's colour in place and the answer is kept. Block, text and
// leaders ask at different times, and a second resolution would start from the colour already
// replaced.
bool Shown(TDrawSession& s, TMultiLeaderState& m) {
    if (!m.Resolved) {
        m.Shown = ResolveEntityColour(s);
        m.Resolved = true;
    }
    return m.Shown;
}

// For positions only. The dogleg is a direction and must not have the origin subtracted.
TWorldPoint Relative(const TDrawSession& s, TWorldPoint p) {
    return {p.X - s.OriginX, p.Y - s.OriginY};
}

void Arrowhead(TDrawSession& s, TWorldPoint tip, TWorldPoint from, double colour) {
    TMultiLeaderState& m = s.KindStates().MultiLeader;
    double size = m.ArrowSize > 0 ? m.ArrowSize : m.EntityArrowSize;
    // Reached when neither 140 nor 42 gave a positive size; the negated test also catches NaN.
    // With both 0, a run size of 0.18 and a scale of 2 give 0.36.
    if (!(size > 0)) size = s.Run.ArrowSize * s.Run.DimScale;
    TVec2 c[3];
    if (!ClosedArrowhead({tip.X, tip.Y}, {from.X, from.Y}, size, c)) return;
    // The triangle's last corner is repeated to make an outline of four points.
    const TWorldPoint outline[4] = {
        {c[0].X, c[0].Y}, {c[1].X, c[1].Y}, {c[2].X, c[2].Y}, {c[2].X, c[2].Y}};
    s.Out->FilledPolygon(outline, 4, colour);
}

// All lines share one vertex array, and a line is the range First, Count in it. Only the newest
// line grows, which keeps each range contiguous. Once the array is full further vertices are
// dropped, and the line is drawn with those it has.
void LineVertex(TDrawSession& s, TWorldPoint q) {
    TMultiLeaderState& m = s.KindStates().MultiLeader;
    if (!m.LineOpen || m.VertexCount >= MultiLeaderVertices) return;
    m.Vertices[m.VertexCount++] = Relative(s, q);
    ++m.Lines[m.LineCount - 1].Count;
}

// The colour of the leaders: 91's colour number or true colour, else the entity's.
double LeadersColour(TDrawSession& s) {
    TMultiLeaderState& m = s.KindStates().MultiLeader;
    E& e = s.Run.Entity;
    // The bound keeps the conversion to a 64-bit integer defined, and the negated form sends NaN
    // to the entity's colour too.
    if (!(std::fabs(m.LeaderColour) < 0x1p32)) return e.Colour;
    // The value may be written as a signed 32-bit number; the unsigned conversion wraps it back.
    // So -1023410175 becomes 0xC3000001: kind 0xC3, colour number 1.
    const auto v = std::uint32_t(std::int64_t(m.LeaderColour));
    const std::uint32_t kind = v >> 24;
    if (kind != ColourNumberKind && kind != TrueColourKind) return e.Colour;
    // ResolveEntityColour works on the entity's own fields, so the leaders' colour is put there
    // for the call, the result read back and the entity's colour restored. If it resolves to
    // nothing shown, the entity's colour is used.
    const double entityColour = e.Colour;
    e.Colour = kind == ColourNumberKind ? double(v & 0xFF) : entityColour;
    e.TrueColour = kind == TrueColourKind ? double(v & 0xFFFFFF) : -1;
    const double colour = ResolveEntityColour(s) ? e.Colour : entityColour;
    e.Colour = entityColour;
    return colour;
}

// One line: its vertices, then the landing; straight or the cubic through them.
void DrawLine(TDrawSession& s, const TMultiLeaderLine& line, double colour) {
    TMultiLeaderState& m = s.KindStates().MultiLeader;
    TSplineState& buffer = *s.Spline;
    const TMultiLeaderNode& node = m.Nodes[line.Node];
    std::size_t n = 0;
    for (int i = 0; i < line.Count; ++i)
        buffer.Curve[n++] = m.Vertices[line.First + i];
    if (node.HasLanding) buffer.Curve[n++] = Relative(s, node.Landing);
    // A single point, such as a landing without vertices, draws neither a line nor an arrowhead.
    if (n < 2) return;
    // Copied now because flattening writes its chords into the same Curve array. The arrowhead
    // thus points along the first two given points, also on a curved leader.
    const TWorldPoint tip = buffer.Curve[0], from = buffer.Curve[1];
    bool curved = false;
    // Two points make a straight line even when the type is curved.
    if (m.LeaderType == CurvedLeaders && n >= 3) {
        TSplineData& d = buffer.Data;
        d.Clear();
        double minX = tip.X, maxX = tip.X, minY = tip.Y, maxY = tip.Y;
        for (std::size_t i = 0; i < n; ++i) {
            const TWorldPoint q = buffer.Curve[i];
            d.AddFit({q.X, q.Y});
            minX = std::fmin(minX, q.X), maxX = std::fmax(maxX, q.X);
            minY = std::fmin(minY, q.Y), maxY = std::fmax(maxY, q.Y);
        }
        std::size_t count = 0;
        // The longer side of the box around the points is the size from which the flattening
        // tolerance is taken.
        const double size = std::fmax(maxX - minX, maxY - minY);
        curved = FlattenSpline(d, CurveTolerance(s, size), [&](TVec2 q) {
                     // Keeps at most MaxSplineChords + 1 points, the ends of MaxSplineChords
                     // chords; later ones are dropped.
                     if (count <= std::size_t(MaxSplineChords)) buffer.Curve[count++] = {q.X, q.Y};
                 }) == TSplineDrawn::FitCurve;
        if (curved) s.Out->Polyline(buffer.Curve, count, colour);
    }
    if (!curved) {
        if (n == 2)
            s.Out->Line(buffer.Curve[0], buffer.Curve[1], colour);
        else
            s.Out->Polyline(buffer.Curve, n, colour);
    }
    Arrowhead(s, tip, from, colour);
}

void DrawLeaders(TDrawSession& s) {
    TMultiLeaderState& m = s.KindStates().MultiLeader;
    // Shown has to run before LeadersColour, whose fallback is the entity's colour as Shown
    // resolved it.
    if (m.LeaderType == NoLeaders || (m.LineCount == 0 && m.NodeCount == 0) || !Shown(s, m)) return;
    const double colour = LeadersColour(s);
    for (int i = 0; i < m.LineCount; ++i)
        DrawLine(s, m.Lines[i], colour);
    if (!m.Doglegs) return;
    for (int i = 0; i < m.NodeCount; ++i) {
        const TMultiLeaderNode& node = m.Nodes[i];
        const double length = std::hypot(node.Dogleg.X, node.Dogleg.Y);
        // A dogleg needs a landing to start from, its own switch on, a positive length and a
        // direction that can be scaled; a zero direction would divide by zero below.
        if (!node.HasLanding || !node.HasDogleg || !(node.DoglegLength > 0) || !(length > 0) ||
            !std::isfinite(length))
            continue;
        // Scales the direction to the wanted length: direction (3, 4) has length 5, so a dogleg of
        // 10 gives k = 2 and ends at the landing plus (6, 8).
        const double k = node.DoglegLength / length;
        const TWorldPoint from = Relative(s, node.Landing);
        const TWorldPoint to{from.X + k * node.Dogleg.X, from.Y + k * node.Dogleg.Y};
        if (std::isfinite(to.X) && std::isfinite(to.Y)) s.Out->Line(from, to, colour);
    }
}

void DrawText(TDrawSession& s) {
    TMultiLeaderState& m = s.KindStates().MultiLeader;
    if (!m.HasText || s.Run.MText.Length == 0 || !Shown(s, m)) return;
    // A direction of (0, 0), as when none was given, means text along the x axis. The angle is in
    // radians: (0, 1) gives half of pi.
    const double direction = m.TextDirection.X != 0 || m.TextDirection.Y != 0
                                 ? std::atan2(m.TextDirection.Y, m.TextDirection.X)
                                 : 0;
    const TMTextShape shape{Relative(s, m.TextAt),
                            m.TextHeight,
                            m.TextWidth,
                            m.TextSpacing,
                            direction,
                            m.TextAttachment,
                            s.Run.Entity.Colour,
                            1};
    DrawMTextEntity(*s.Out, s.Font, s.Decoder, shape, s.Run.MText.View());
    // Marks the text as drawn, so that the DrawContent call in Finish does not draw it again after
    // the context has closed normally.
    m.HasText = false;
}

void DrawBlock(TDrawSession& s) {
    TMultiLeaderState& m = s.KindStates().MultiLeader;
    std::string_view name;
    if (!m.HasBlock || !BlockOfHandle(s, m.BlockHandle, name) || !Shown(s, m)) return;
    const TWorldPoint at = Relative(s, m.BlockAt);
    // Group 46 is in radians while the placement takes degrees: 1.5708 becomes about 90.
    TPlacement placement{at.X, at.Y, m.BlockScale.X, m.BlockScale.Y,
                         m.BlockRotation / DegreesToRadians};
    s.Out->Insert(name, placement, s.Run.Entity.Colour);
    m.HasBlock = false;
}

void DrawContent(TDrawSession& s) {
    DrawBlock(s);
    DrawText(s);
}

void Finish(TDrawSession& s) {
    DrawContent(s); // an entity cut short in its context still shows it
    DrawLeaders(s);
}

// Called at a y group whose x waits in OpenX. The depth decides what a code means: 10, 20 is the
// landing in a leader but a vertex in a line, and is ignored directly in the context.
void Point(TDrawSession& s, double code, double y) {
    TMultiLeaderState& m = s.KindStates().MultiLeader;
    const TWorldPoint q{m.OpenX, y};
    if (m.Depth == Context && code == group::ThirdY) m.TextAt = q;
    if (m.Depth == Context && code == group::FourthY) m.TextDirection = q;
    if (m.Depth == Context && code == BlockAtY) m.BlockAt = q;
    if (m.Depth == Context && code == BlockScaleY) m.BlockScale = q;
    // Null while a leader beyond the limit is being read, so its groups cannot overwrite the last
    // one kept.
    TMultiLeaderNode* node = m.NodeOpen ? &m.Nodes[m.NodeCount - 1] : nullptr;
    if (m.Depth == Leader && node && code == group::Y) {
        node->Landing = q;
        node->HasLanding = true;
    }
    if (m.Depth == Leader && node && code == group::SecondY) node->Dogleg = q;
    if (m.Depth == LeaderLine && code == group::Y) LineVertex(s, q);
}

void Structure(TDrawSession& s, double code) {
    TMultiLeaderState& m = s.KindStates().MultiLeader;
    if (code == ContextStart && m.Depth == Entity) m.Depth = Context;
    if (code == ContextEnd && m.Depth == Context) {
        DrawContent(s);
        m.Depth = Entity;
    }
    if (code == LeaderStart && m.Depth == Context) {
        // A leader beyond MultiLeaderNodes gets no record, yet the depth still goes down, so its
        // groups are skipped and its end bracket still matches.
        m.NodeOpen = m.NodeCount < MultiLeaderNodes;
        if (m.NodeOpen) m.Nodes[m.NodeCount++] = TMultiLeaderNode();
        m.Depth = Leader;
    }
    if (code == LeaderEnd && m.Depth == Leader) {
        m.NodeOpen = false;
        m.Depth = Context;
    }
    if (code == LineStartOrText && m.Depth == Leader) {
        m.LineOpen = m.NodeOpen && m.LineCount < MultiLeaderLines;
        // Records the owning leader's index, where the line's vertices begin and a count of 0.
        // After a first line of 3 vertices, the second begins at 3.
        if (m.LineOpen) m.Lines[m.LineCount++] = {m.NodeCount - 1, m.VertexCount, 0};
        m.Depth = LeaderLine;
    }
    if (code == LineEnd && m.Depth == LeaderLine) {
        m.LineOpen = false;
        m.Depth = Leader;
    }
}

void ContextGroup(TDrawSession& s, double code, double value) {
    TMultiLeaderState& m = s.KindStates().MultiLeader;
    if (code == ArrowSize) m.ArrowSize = value;
    if (code == TextHeight) m.TextHeight = value;
    if (code == TextWidth) m.TextWidth = value;
    if (code == TextSpacing) m.TextSpacing = value;
    if (code == TextAttachment) m.TextAttachment = value;
    if (code == HasText) m.HasText = RoundToInt16(value) != 0;
    // Text may come in several 304 groups; they are joined in the order read.
    if (code == LineStartOrText) s.Run.MText.Append(s.Reader.RawLine.View());
    if (code == HasBlock) m.HasBlock = RoundToInt16(value) != 0;
    if (code == BlockHandle) ParseHandle(s.Reader.ValueText.View(), m.BlockHandle);
    if (code == BlockRotation) m.BlockRotation = value;
}

} // namespace

// Both resets are needed: flags, counts and depth would otherwise carry over from the previous
// multileader, and the text is only ever appended to.
void StartMultiLeader(TDrawSession& s) {
    s.KindStates().MultiLeader = TMultiLeaderState();
    s.Run.MText.Clear();
    StartAnyEntity(s);
    s.Run.State = StateMultiLeader;
}

// Takes one group per call. Brackets are tested first, then coordinates at any depth, and what
// remains is read by depth; directly inside a leader line other groups are ignored.
void MultiLeaderEntity(TDrawSession& s) {
    if (FinishedByKeyword(s, Finish)) return;
    TMultiLeaderState& m = s.KindStates().MultiLeader;
    const double code = s.Reader.GroupCode, value = s.Reader.GroupValue;
    // 304 in the context is excepted here so that it reaches ContextGroup as text.
    const bool opensOrCloses = (code >= ContextStart && code <= LineEnd) &&
                               !(code == LineStartOrText && m.Depth == Context);
    if (opensOrCloses) {
        Structure(s, code);
    } else if (code == group::X || code == group::SecondX || code == group::ThirdX ||
               code == group::FourthX || code == BlockAtX || code == BlockScaleX) {
        m.OpenX = value;
        m.OpenCode = code;
    } else if (code == group::Y || code == group::SecondY || code == group::ThirdY ||
               code == group::FourthY || code == BlockAtY || code == BlockScaleY) {
        // A y counts only if the last x read was its own partner, 10 lower: 22 needs 12, 25 needs
        // 15. Clearing OpenCode afterwards stops a second y from reusing that x.
        if (m.OpenCode == code - (group::Y - group::X)) Point(s, code, value);
        m.OpenCode = 0;
    } else if (m.Depth == Context) {
        ContextGroup(s, code, value);
    } else if (m.Depth == Leader) {
        if (m.NodeOpen && code == DoglegLength) m.Nodes[m.NodeCount - 1].DoglegLength = value;
        if (m.NodeOpen && code == HasDogleg)
            m.Nodes[m.NodeCount - 1].HasDogleg = RoundToInt16(value) != 0;
    } else if (m.Depth == Entity) {
        if (code == LeaderType)
            m.LeaderType = RoundToInt16(value);
        else if (code == LeaderColour)
            m.LeaderColour = value;
        else if (code == EntityArrowSize)
            m.EntityArrowSize = value;
        else if (code == HasDogleg)
            m.Doglegs = RoundToInt16(value) != 0;
        else
            Collect(s, MultiLeaderGroups);
    }
}
