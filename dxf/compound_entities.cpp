// POLYLINE with its VERTEX and SEQEND, TEXT and INSERT: the entities that are more than one set of
// groups, or that know they are complete only at the next group 0.
#include "dxf/entity_fields.h"
#include "dxf/interpreter_states.h"
#include "render/text.h"

namespace {

using E = TEntityFields;

constexpr std::int16_t ClosedPolylineBit = 1;

constexpr TGroupField VertexGroups[] = {{10, &E::X2}, {20, &E::Y2}, {62, &E::Colour}};
constexpr TGroupField TextGroups[] = {
    {10, &E::TextX},        {20, &E::TextY},       {11, &E::AlignX},
    {21, &E::AlignY},       {62, &E::Colour},      {40, &E::TextHeight},
    {50, &E::TextRotation}, {72, &E::TextJustify}, {41, &E::TextWidthFactor},
    {51, &E::TextOblique},  {71, &E::TextMirror},  {73, &E::TextVertical}};
constexpr TGroupField InsertGroups[] = {
    {10, &E::X1},    {20, &E::Y1}, {41, &E::XScale}, {42, &E::YScale}, {50, &E::InsertRotation},
    {62, &E::Colour}};

void CompleteVertex(TDrawSession& s) {
    E& e = s.Run.Entity;
    MakeRelative(s, {&E::X2}, {&E::Y2});
    // The resolved colour stays in the entity's colour for the vertices after this one.
    bool shown = ResolveEntityColour(s);
    if (IsSet(e.X1) && IsSet(e.Y1) && shown) s.Out->Line({e.X1, e.Y1}, {e.X2, e.Y2}, e.Colour);
    if (!IsSet(e.FirstX)) {
        e.FirstX = e.X2;
        e.FirstY = e.Y2;
    }
    e.X1 = e.X2;
    e.Y1 = e.Y2;
    e.X2 = Unset;
    e.Y2 = Unset;
}

void EndPolyline(TDrawSession& s) {
    const E& e = s.Run.Entity;
    bool closed = (e.PolylineFlags & ClosedPolylineBit) != 0;
    if (closed && AllSet(e, {&E::FirstX, &E::FirstY, &E::X1, &E::Y1}) && e.Colour > -1)
        s.Out->Line({e.FirstX, e.FirstY}, {e.X1, e.Y1}, e.Colour);
    s.Run.State = StateEntity;
}

void FinishText(TDrawSession& s) {
    E& e = s.Run.Entity;
    e.TextX -= s.OriginX;
    e.TextY -= s.OriginY;
    if (e.AlignX != UnsetText) {
        e.AlignX -= s.OriginX;
        e.AlignY -= s.OriginY;
    }
    if (!ResolveEntityColour(s)) return;
    // Decoded codes are never more than the bytes they come from.
    std::uint8_t codes[MaxLineLength], marks[MaxLineLength];
    std::size_t n = DecodeText(s.Decoder, e.TextString.View(), codes, marks, MaxLineLength);
    TTextStyle style{e.TextWidthFactor, e.TextOblique, e.TextMirror, e.TextVertical, marks};
    DrawTextEntity(*s.Out, s.Font, e.TextX, e.TextY, e.AlignX, e.AlignY, e.TextJustify,
                   e.TextHeight, e.TextRotation, e.Colour,
                   {reinterpret_cast<const char*>(codes), n}, style);
}

void FinishInsert(TDrawSession& s) {
    E& e = s.Run.Entity;
    MakeRelative(s, {&E::X1}, {&E::Y1});
    if (ResolveEntityColour(s))
        s.Out->Insert(s.Run.Block.Name.View(), {e.X1, e.Y1, e.XScale, e.YScale, e.InsertRotation},
                      e.Colour);
}

} // namespace

// The header's groups are read in state 40, which takes its group 70 as the flags and ignores the
// rest: a polyline takes its layer and colour from its vertices.
void StartPolyline(TDrawSession& s) {
    for (double E::*f : {&E::FirstX, &E::FirstY, &E::X1, &E::Y1, &E::X2, &E::Y2})
        s.Run.Entity.*f = Unset;
    s.Run.Entity.PolylineFlags = 0;
    StartAnyEntity(s);
}

// The vertex fields are not reset: the vertices of one polyline follow on from each other.
void StartVertex(TDrawSession& s) {
    StartAnyEntity(s);
    s.Run.State = StatePolyline;
}

// Later vertices are read here too: their VERTEX keywords are ignored, their groups 8 and 62
// replace those of the vertex before.
void PolylineVertices(TDrawSession& s) {
    Collect(s, VertexGroups);
    if (IsSet(s.Run.Entity.X2) && IsSet(s.Run.Entity.Y2)) CompleteVertex(s);
    if (IsGroup(s, group::Keyword, "SEQEND")) EndPolyline(s);
}

void StartText(TDrawSession& s) {
    E& e = s.Run.Entity;
    e.TextString.Clear();
    e.TextX = e.TextY = e.AlignX = e.AlignY = UnsetText;
    e.TextHeight = s.Run.TextSize;
    e.TextRotation = 0;
    e.TextJustify = 0;
    e.TextWidthFactor = 1;
    e.TextOblique = e.TextMirror = e.TextVertical = 0;
    StartAnyEntity(s);
    s.Run.State = StateText;
}

void TextEntity(TDrawSession& s) {
    if (s.Reader.GroupCode == group::Keyword) {
        FinishText(s);
        s.Run.PairInHand = true;
        s.Run.State = StateEntity;
    } else if (s.Reader.GroupCode == group::Text) {
        s.Run.Entity.TextString = s.Reader.RawLine;
    } else {
        Collect(s, TextGroups);
    }
}

void StartInsert(TDrawSession& s) {
    E& e = s.Run.Entity;
    e.X1 = e.Y1 = Unset;
    e.XScale = e.YScale = 1;
    e.InsertRotation = 0;
    StartAnyEntity(s);
    s.Run.Block.Name.Clear();
    s.Run.State = StateInsert;
}

void InsertEntity(TDrawSession& s) {
    if (s.Reader.GroupCode == group::Keyword) {
        FinishInsert(s);
        s.Run.PairInHand = true;
        s.Run.State = StateEntity;
    } else if (s.Reader.GroupCode == group::Name) {
        s.Run.Block.Name = s.Reader.RawLine;
    } else {
        Collect(s, InsertGroups);
    }
}
