// POLYLINE with its VERTEX and SEQEND, TEXT and INSERT: the entities that are more than one set of
// groups, or that know they are complete only at the next group 0.
#include "dxf/entity_fields.h"
#include "dxf/interpreter_states.h"
#include "dxf/object_axes.h"
#include "render/text.h"
#include "store/rounding.h"

namespace {

using E = TEntityFields;

constexpr std::int16_t ClosedPolylineBit = 1;

constexpr TGroupField VertexGroups[] = {{10, &E::X2}, {20, &E::Y2}, {62, &E::Colour}};
constexpr TGroupField TextGroups[] = {
    {10, &E::TextX},  {20, &E::TextY},      {11, &E::AlignX},       {21, &E::AlignY},
    {62, &E::Colour}, {40, &E::TextHeight}, {50, &E::TextRotation}, {72, &E::TextJustify}};
constexpr TGroupField InsertGroups[] = {{10, &E::X1},
                                        {20, &E::Y1},
                                        {41, &E::XScale},
                                        {42, &E::YScale},
                                        {50, &E::InsertRotation},
                                        {62, &E::Colour},
                                        {30, &E::Z1},
                                        {210, &E::ExtrusionX},
                                        {220, &E::ExtrusionY},
                                        {230, &E::ExtrusionZ},
                                        {70, &E::Columns},
                                        {71, &E::Rows},
                                        {44, &E::ColumnSpacing},
                                        {45, &E::RowSpacing}};
// A POLYLINE's header: its flags as state 40 reads them, its plane and its space.
constexpr TGroupField PolylineHeaderGroups[] = {{30, &E::Z1},
                                                {210, &E::ExtrusionX},
                                                {220, &E::ExtrusionY},
                                                {230, &E::ExtrusionZ},
                                                {67, &E::PolylinePaperSpace}};

// Flags of a POLYLINE that make its vertices points in space rather than in its plane: 3D
// polyline, polygon mesh, polyface mesh.
constexpr std::int16_t SpatialPolylineBits = 8 | 16 | 64;

void CompleteVertex(TDrawSession& s) {
    E& e = s.Run.Entity;
    const TWorldPoint w = ObjectToWorld(e.PolylineAxes, e.X2, e.Y2, e.Z1);
    e.X2 = w.X;
    e.Y2 = w.Y;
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
    if (closed && AllSet(e, {&E::FirstX, &E::FirstY, &E::X1, &E::Y1}) && e.Colour > -1 &&
        e.PaperSpace != 1)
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
    if (ResolveEntityColour(s))
        DrawTextEntity(*s.Out, s.Font, e.TextX, e.TextY, e.AlignX, e.AlignY, e.TextJustify,
                       e.TextHeight, e.TextRotation, e.Colour, e.TextString.View());
}

void FinishInsert(TDrawSession& s) {
    E& e = s.Run.Entity;
    TPlacement p{e.X1, e.Y1, e.XScale, e.YScale, e.InsertRotation};
    p.Columns = e.Columns;
    p.Rows = e.Rows;
    p.ColumnSpacing = e.ColumnSpacing;
    p.RowSpacing = e.RowSpacing;
    p = PlacementToWorld(EntityAxes(e), p, e.Z1);
    e.X1 = p.X;
    e.Y1 = p.Y;
    MakeRelative(s, {&E::X1}, {&E::Y1});
    p.X = e.X1;
    p.Y = e.Y1;
    if (ResolveEntityColour(s)) s.Out->Insert(s.Run.Block.Name.View(), p, e.Colour);
}

} // namespace

// The header takes its group 70 as the flags, as state 40 would, and its plane and space; its
// other groups are ignored: a polyline takes its layer and colour from its vertices.
void StartPolyline(TDrawSession& s) {
    E& e = s.Run.Entity;
    for (double E::*f : {&E::FirstX, &E::FirstY, &E::X1, &E::Y1, &E::X2, &E::Y2})
        e.*f = Unset;
    e.PolylineFlags = 0;
    e.PolylinePaperSpace = 0;
    e.PolylineAxes = TObjectAxes();
    StartAnyEntity(s);
    StartObjectAxes(s);
    s.Run.State = StatePolylineHeader;
}

// The next group 0 (its first VERTEX, or whatever comes) goes to state 40.
void PolylineHeader(TDrawSession& s) {
    E& e = s.Run.Entity;
    if (s.Reader.GroupCode == group::Keyword) {
        // The vertices of 3D polylines and meshes are world points; a 2D polyline lies in the
        // plane of its extrusion, at its elevation.
        e.PolylineAxes =
            (e.PolylineFlags & SpatialPolylineBits) != 0 ? TObjectAxes() : EntityAxes(e);
        if ((e.PolylineFlags & SpatialPolylineBits) != 0) e.Z1 = 0;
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
    e.Columns = e.Rows = 1;
    e.ColumnSpacing = e.RowSpacing = 0;
    StartAnyEntity(s);
    StartObjectAxes(s);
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
