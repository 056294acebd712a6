// POLYLINE with its VERTEX and SEQEND, TEXT and INSERT: the entities that are more than one set of
// groups, or that know they are complete only at the next group 0.
#include "dxf/entity_fields.h"
#include "dxf/interpreter_states.h"
#include "render/block_insert.h"
#include "render/primitives.h"
#include "render/text.h"

namespace {

using S = TDrawSession;

constexpr std::int16_t ClosedPolylineBit = 1;

constexpr TGroupField VertexGroups[] = {{10, &S::X2}, {20, &S::Y2}, {62, &S::EntityColour}};
constexpr TGroupField TextGroups[] = {
    {10, &S::TextX},        {20, &S::TextY},      {11, &S::AlignX},       {21, &S::AlignY},
    {62, &S::EntityColour}, {40, &S::TextHeight}, {50, &S::TextRotation}, {72, &S::TextJustify}};
constexpr TGroupField InsertGroups[] = {{10, &S::X1},
                                        {20, &S::Y1},
                                        {41, &S::XScale},
                                        {42, &S::YScale},
                                        {50, &S::InsertRotation},
                                        {62, &S::EntityColour}};
constexpr double TextStringCode = 1;
constexpr double BlockNameCode = 2;

// One segment of a polyline, stored inside a block definition and drawn outside one.
void PolylineSegment(S& s, double x1, double y1, double x2, double y2) {
    if (s.Storing) StoreLine(s, x1, y1, x2, y2, s.EntityColour);
    if (!s.InBlock) DrawLine(s, x1, y1, x2, y2, s.EntityColour);
}

void CompleteVertex(S& s) {
    MakeRelative(s, {&S::X2}, {&S::Y2});
    // The resolved colour stays in EntityColour for the vertices after this one.
    bool shown = ResolveEntityColour(s);
    if (IsSet(s.X1) && IsSet(s.Y1) && shown) PolylineSegment(s, s.X1, s.Y1, s.X2, s.Y2);
    if (!IsSet(s.FirstX)) {
        s.FirstX = s.X2;
        s.FirstY = s.Y2;
    }
    s.X1 = s.X2;
    s.Y1 = s.Y2;
    s.X2 = Unset;
    s.Y2 = Unset;
}

void EndPolyline(S& s) {
    bool closed = (s.PolylineFlags & ClosedPolylineBit) != 0;
    if (closed && AllSet(s, {&S::FirstX, &S::FirstY, &S::X1, &S::Y1}) && s.EntityColour > -1)
        PolylineSegment(s, s.FirstX, s.FirstY, s.X1, s.Y1);
    s.State = StateEntity;
}

void FinishText(S& s) {
    if (s.InBlock && s.Storing) {
        s.TextX -= s.BaseX;
        s.TextY -= s.BaseY;
        if (s.AlignX != UnsetText) {
            s.AlignX -= s.BaseX;
            s.AlignY -= s.BaseY;
        }
    }
    if (ResolveEntityColour(s))
        DrawTextEntity(s, s.TextX, s.TextY, s.AlignX, s.AlignY, s.TextJustify, s.TextHeight,
                       s.TextRotation, s.EntityColour, s.TextString.View(), s.Storing, !s.InBlock);
}

void FinishInsert(S& s) {
    MakeRelative(s, {&S::X1}, {&S::Y1});
    if (!ResolveEntityColour(s)) return;
    if (s.Storing)
        StoreInsert(s, s.BlockName.View(), s.X1, s.Y1, s.XScale, s.YScale, s.InsertRotation,
                    s.EntityColour);
    std::int16_t block;
    if (!s.InBlock && FindBlock(s, s.BlockName.View(), block))
        InsertBlock(s, block, s.X1, s.Y1, s.XScale, s.YScale, s.InsertRotation);
}

} // namespace

// The header's groups are read in state 40, which takes its group 70 as the flags and ignores the
// rest: a polyline takes its layer and colour from its vertices.
void StartPolyline(S& s) {
    for (double S::*f : {&S::FirstX, &S::FirstY, &S::X1, &S::Y1, &S::X2, &S::Y2})
        s.*f = Unset;
    s.PolylineFlags = 0;
    StartAnyEntity(s);
}

// The vertex fields are not reset: the vertices of one polyline follow on from each other.
void StartVertex(S& s) {
    StartAnyEntity(s);
    s.State = StatePolyline;
}

// Later vertices are read here too: their VERTEX keywords are ignored, their groups 8 and 62
// replace those of the vertex before.
void PolylineVertices(S& s) {
    Collect(s, VertexGroups);
    if (IsSet(s.X2) && IsSet(s.Y2)) CompleteVertex(s);
    if (IsGroup(s, KeywordCode, "SEQEND")) EndPolyline(s);
}

void StartText(S& s) {
    s.TextString.Clear();
    s.TextX = s.TextY = s.AlignX = s.AlignY = UnsetText;
    s.TextHeight = s.TextSize;
    s.TextRotation = 0;
    s.TextJustify = 0;
    StartAnyEntity(s);
    s.State = StateText;
}

void TextEntity(S& s) {
    if (s.GroupCode == KeywordCode) {
        FinishText(s);
        s.PairInHand = true;
        s.State = StateEntity;
    } else if (s.GroupCode == TextStringCode) {
        s.TextString = s.RawLine;
    } else {
        Collect(s, TextGroups);
    }
}

void StartInsert(S& s) {
    s.X1 = s.Y1 = Unset;
    s.XScale = s.YScale = 1;
    s.InsertRotation = 0;
    StartAnyEntity(s);
    s.BlockName.Clear();
    s.State = StateInsert;
}

void InsertEntity(S& s) {
    if (s.GroupCode == KeywordCode) {
        FinishInsert(s);
        s.PairInHand = true;
        s.State = StateEntity;
    } else if (s.GroupCode == BlockNameCode) {
        s.BlockName = s.RawLine;
    } else {
        Collect(s, InsertGroups);
    }
}
