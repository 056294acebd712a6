// MULTILEADER (and MLEADER, its other name): groups nested in blocks that reuse the same codes.
// Its context (300 "CONTEXT_DATA{" ... 301 "}") holds the arrowhead size (140) and the MTEXT
// content: text 304, at 12, 22 along 13, 23, height 41, width 43, line spacing 45, attachment
// 171. Each leader in it (302 "LEADER{" ... 303 "}") has its landing point (10, 20), where its
// lines end, and a dogleg from there along 11, 21 for 40; each of its lines (304 "LEADER_LINE{"
// ... 305 "}") its vertices (10, 20) from the arrowhead's tip, all in world coordinates. The
// lines are drawn as they come, the content at the end of the context: the text, or the block
// that the context names by its record's handle (341), at 15, 25 scaled by 16, 26, turned by 46;
// a handle that the BLOCK_RECORD table did not give draws no block.
#include "dxf/entity_fields.h"
#include "dxf/interpreter_states.h"
#include "geometry/arrowhead.h"
#include "render/curve_walker.h"
#include "render/mtext.h"
#include "store/rounding.h"

#include <cmath>

namespace {

using E = TEntityFields;

constexpr TGroupField MultiLeaderGroups[] = {{62, &E::Colour}};

constexpr double ContextStart = 300, ContextEnd = 301;
constexpr double LeaderStart = 302, LeaderEnd = 303;
constexpr double LineStartOrText = 304, LineEnd = 305;
constexpr double ArrowSize = 140;
constexpr double TextHeight = 41, TextWidth = 43, TextSpacing = 45, TextAttachment = 171;
constexpr double HasText = 290, HasDogleg = 291;
constexpr double DoglegLength = 40;
constexpr double HasBlock = 296, BlockHandle = 341, BlockRotation = 46;
constexpr double BlockAtX = 15, BlockAtY = 25, BlockScaleX = 16, BlockScaleY = 26;

enum TDepth { Entity = 0, Context = 1, Leader = 2, LeaderLine = 3 };

bool Shown(TDrawSession& s, TMultiLeaderState& m) {
    if (!m.Resolved) {
        m.Shown = ResolveEntityColour(s);
        m.Resolved = true;
    }
    return m.Shown;
}

TWorldPoint Relative(const TDrawSession& s, TWorldPoint p) {
    return {p.X - s.OriginX, p.Y - s.OriginY};
}

void Arrowhead(TDrawSession& s, TWorldPoint tip, TWorldPoint from) {
    TMultiLeaderState& m = s.KindStates().MultiLeader;
    const double size = m.ArrowSize > 0 ? m.ArrowSize : s.Run.ArrowSize * s.Run.DimScale;
    TVec2 c[3];
    if (!ClosedArrowhead({tip.X, tip.Y}, {from.X, from.Y}, size, c)) return;
    const TWorldPoint outline[4] = {
        {c[0].X, c[0].Y}, {c[1].X, c[1].Y}, {c[2].X, c[2].Y}, {c[2].X, c[2].Y}};
    s.Out->FilledPolygon(outline, 4, s.Run.Entity.Colour);
}

void LineVertex(TDrawSession& s, TWorldPoint q) {
    TMultiLeaderState& m = s.KindStates().MultiLeader;
    if (!Shown(s, m)) return;
    q = Relative(s, q);
    if (m.Vertices == 0)
        m.Tip = q;
    else {
        s.Out->Line(m.Last, q, s.Run.Entity.Colour);
        if (m.Vertices == 1) Arrowhead(s, m.Tip, q);
    }
    m.Last = q;
    ++m.Vertices;
}

// The line's last vertex joins the landing; a line of one vertex points from the landing.
void EndLine(TDrawSession& s) {
    TMultiLeaderState& m = s.KindStates().MultiLeader;
    if (m.Vertices > 0 && m.HasLanding && Shown(s, m)) {
        const TWorldPoint landing = Relative(s, m.Landing);
        s.Out->Line(m.Last, landing, s.Run.Entity.Colour);
        if (m.Vertices == 1) Arrowhead(s, m.Tip, landing);
    }
    m.Vertices = 0;
}

void EndLeader(TDrawSession& s) {
    TMultiLeaderState& m = s.KindStates().MultiLeader;
    const double length = std::hypot(m.Dogleg.X, m.Dogleg.Y);
    if (m.HasLanding && m.HasDogleg && m.DoglegLength > 0 && length > 0 && std::isfinite(length) &&
        Shown(s, m)) {
        const double k = m.DoglegLength / length;
        const TWorldPoint from = Relative(s, m.Landing);
        const TWorldPoint to{from.X + k * m.Dogleg.X, from.Y + k * m.Dogleg.Y};
        s.Out->Line(from, to, s.Run.Entity.Colour);
    }
    m.HasLanding = false;
    m.HasDogleg = false;
    m.DoglegLength = 0;
    m.Dogleg = {};
}

void DrawText(TDrawSession& s) {
    TMultiLeaderState& m = s.KindStates().MultiLeader;
    if (!m.HasText || s.Run.MText.Length == 0 || !Shown(s, m)) return;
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
    m.HasText = false;
}

void DrawBlock(TDrawSession& s) {
    TMultiLeaderState& m = s.KindStates().MultiLeader;
    std::string_view name;
    if (!m.HasBlock || !BlockOfHandle(s, m.BlockHandle, name) || !Shown(s, m)) return;
    const TWorldPoint at = Relative(s, m.BlockAt);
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
    TMultiLeaderState& m = s.KindStates().MultiLeader;
    // An entity cut short still shows what it held.
    if (m.Depth >= LeaderLine) EndLine(s);
    if (m.Depth >= Leader) EndLeader(s);
    DrawContent(s);
}

void Point(TDrawSession& s, double code, double y) {
    TMultiLeaderState& m = s.KindStates().MultiLeader;
    const TWorldPoint q{m.OpenX, y};
    if (m.Depth == Context && code == group::ThirdY) m.TextAt = q;
    if (m.Depth == Context && code == group::FourthY) m.TextDirection = q;
    if (m.Depth == Context && code == BlockAtY) m.BlockAt = q;
    if (m.Depth == Context && code == BlockScaleY) m.BlockScale = q;
    if (m.Depth == Leader && code == group::Y) {
        m.Landing = q;
        m.HasLanding = true;
    }
    if (m.Depth == Leader && code == group::SecondY) m.Dogleg = q;
    if (m.Depth == LeaderLine && code == group::Y) LineVertex(s, q);
}

void Structure(TDrawSession& s, double code) {
    TMultiLeaderState& m = s.KindStates().MultiLeader;
    if (code == ContextStart && m.Depth == Entity) m.Depth = Context;
    if (code == ContextEnd && m.Depth == Context) {
        DrawContent(s);
        m.Depth = Entity;
    }
    if (code == LeaderStart && m.Depth == Context) m.Depth = Leader;
    if (code == LeaderEnd && m.Depth == Leader) {
        EndLeader(s);
        m.Depth = Context;
    }
    if (code == LineStartOrText && m.Depth == Leader) {
        m.Vertices = 0;
        m.Depth = LeaderLine;
    }
    if (code == LineEnd && m.Depth == LeaderLine) {
        EndLine(s);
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
    if (code == LineStartOrText) s.Run.MText.Append(s.Reader.RawLine.View());
    if (code == HasBlock) m.HasBlock = RoundToInt16(value) != 0;
    if (code == BlockHandle) ParseHandle(s.Reader.ValueText.View(), m.BlockHandle);
    if (code == BlockRotation) m.BlockRotation = value;
}

} // namespace

void StartMultiLeader(TDrawSession& s) {
    s.KindStates().MultiLeader = TMultiLeaderState();
    s.Run.MText.Clear();
    StartAnyEntity(s);
    s.Run.State = StateMultiLeader;
}

void MultiLeaderEntity(TDrawSession& s) {
    if (FinishedByKeyword(s, Finish)) return;
    TMultiLeaderState& m = s.KindStates().MultiLeader;
    const double code = s.Reader.GroupCode, value = s.Reader.GroupValue;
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
        if (m.OpenCode == code - (group::Y - group::X)) Point(s, code, value);
        m.OpenCode = 0;
    } else if (m.Depth == Context) {
        ContextGroup(s, code, value);
    } else if (m.Depth == Leader) {
        if (code == DoglegLength) m.DoglegLength = value;
        if (code == HasDogleg) m.HasDogleg = RoundToInt16(value) != 0;
    } else if (m.Depth == Entity) {
        Collect(s, MultiLeaderGroups);
    }
}
