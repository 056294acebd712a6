// State 40 and the entities that finish on their coordinates: LINE, 3DLINE, ARC, CIRCLE, POINT,
// SOLID, and the 3DFACE, which finishes at the next group 0.
#include "dxf/entity_fields.h"
#include "dxf/interpreter_states.h"
#include "render/curve_walker.h"
#include "store/rounding.h"

namespace {

using E = TEntityFields;

constexpr TGroupField LineGroups[] = {
    {10, &E::X1}, {20, &E::Y1}, {11, &E::X2}, {21, &E::Y2}, {62, &E::Colour}};
constexpr TGroupField ArcGroups[] = {{10, &E::X1},         {20, &E::Y1},       {40, &E::Radius},
                                     {50, &E::StartAngle}, {51, &E::EndAngle}, {62, &E::Colour}};
constexpr TGroupField CircleGroups[] = {
    {10, &E::X1}, {20, &E::Y1}, {40, &E::Radius}, {62, &E::Colour}};
constexpr TGroupField PointGroups[] = {{10, &E::X1}, {20, &E::Y1}, {62, &E::Colour}};
constexpr TGroupField CornerGroups[] = {{10, &E::X1}, {20, &E::Y1}, {11, &E::X2},
                                        {21, &E::Y2}, {12, &E::X3}, {22, &E::Y3},
                                        {13, &E::X4}, {23, &E::Y4}, {62, &E::Colour}};

void StartEntity(TDrawSession& s, std::int16_t state, std::initializer_list<double E::*> fields) {
    for (double E::*f : fields)
        s.Run.Entity.*f = Unset;
    StartAnyEntity(s);
    s.Run.State = state;
}

struct TEntityStart {
    std::string_view keyword;
    void (*start)(TDrawSession&);
};

const TEntityStart EntityStarts[] = {
    {"LINE",
     [](TDrawSession& s) {
         StartEntity(s, StateLine, {&E::X1, &E::Y1, &E::X2, &E::Y2});
     }},
    {"3DLINE",
     [](TDrawSession& s) {
         StartEntity(s, StateLine, {&E::X1, &E::Y1, &E::X2, &E::Y2});
     }},
    {"ARC",
     [](TDrawSession& s) {
         StartEntity(s, StateArc, {&E::X1, &E::Y1, &E::Radius, &E::StartAngle, &E::EndAngle});
     }},
    {"CIRCLE",
     [](TDrawSession& s) {
         StartEntity(s, StateCircle, {&E::X1, &E::Y1, &E::Radius});
     }},
    {"POINT",
     [](TDrawSession& s) {
         StartEntity(s, StatePoint, {&E::X1, &E::Y1});
     }},
    {"SOLID",
     [](TDrawSession& s) {
         StartEntity(s, StateSolid,
                     {&E::X1, &E::Y1, &E::X2, &E::Y2, &E::X3, &E::Y3, &E::X4, &E::Y4});
     }},
    {"3DFACE",
     [](TDrawSession& s) {
         StartEntity(s, StateFace,
                     {&E::X1, &E::Y1, &E::X2, &E::Y2, &E::X3, &E::Y3, &E::X4, &E::Y4});
     }},
    {"POLYLINE", StartPolyline},
    {"VERTEX", StartVertex},
    {"TEXT", StartText},
    {"INSERT", StartInsert},
    {"MTEXT", StartMText},
};

// The edges of a 3DFACE, decided by which x values are set.
template <typename F>
void ForEachFaceEdge(const E& e, F edge) {
    if (IsSet(e.X1) && IsSet(e.X2)) edge(e.X1, e.Y1, e.X2, e.Y2);
    if (IsSet(e.X2) && IsSet(e.X3)) edge(e.X2, e.Y2, e.X3, e.Y3);
    if (IsSet(e.X4)) {
        if (IsSet(e.X3)) edge(e.X3, e.Y3, e.X4, e.Y4);
        if (IsSet(e.X1)) edge(e.X4, e.Y4, e.X1, e.Y1);
    } else if (IsSet(e.X1) && IsSet(e.X3)) {
        edge(e.X3, e.Y3, e.X1, e.Y1);
    }
}

} // namespace

bool ResolveEntityColour(TDrawSession& s) {
    const TBlockDefinition& block = s.Run.Block;
    const double byBlock = block.Begun ? double(block.Record.Colour) : double(s.Run.CurrentColour);
    ResolveColour(s.Tables, s.Run.Entity.Layer.View(), s.Run.Entity.Colour, byBlock);
    return s.Run.Entity.Colour > -1;
}

void EntityKeyword(TDrawSession& s) {
    if (s.Reader.GroupCode == group::Keyword) {
        if (s.Reader.ValueText == "ENDSEC") {
            s.Run.State = StateBetweenSections;
            return;
        }
        if (s.Reader.ValueText == "ENDBLK") {
            EndBlockDefinition(s);
            return;
        }
        for (const TEntityStart& e : EntityStarts)
            if (s.Reader.ValueText == e.keyword) {
                e.start(s);
                return;
            }
    } else if (s.Reader.GroupCode == group::Flags) {
        s.Run.Entity.PolylineFlags = RoundToInt16(s.Reader.GroupValue);
    }
}

void LineEntity(TDrawSession& s) {
    Collect(s, LineGroups);
    E& e = s.Run.Entity;
    if (!AllSet(e, {&E::X1, &E::Y1, &E::X2, &E::Y2})) return;
    MakeRelative(s, {&E::X1, &E::X2}, {&E::Y1, &E::Y2});
    if (ResolveEntityColour(s)) s.Out->Line({e.X1, e.Y1}, {e.X2, e.Y2}, e.Colour);
    s.Run.State = StateEntity;
}

void ArcEntity(TDrawSession& s) {
    Collect(s, ArcGroups);
    E& e = s.Run.Entity;
    if (!AllSet(e, {&E::X1, &E::Y1, &E::Radius, &E::StartAngle, &E::EndAngle})) return;
    MakeRelative(s, {&E::X1}, {&E::Y1});
    if (ResolveEntityColour(s))
        s.Out->Arc({{e.X1, e.Y1}, e.Radius, e.Radius, e.StartAngle, e.EndAngle, 0}, e.Colour);
    s.Run.State = StateEntity;
}

void CircleEntity(TDrawSession& s) {
    Collect(s, CircleGroups);
    E& e = s.Run.Entity;
    if (!AllSet(e, {&E::X1, &E::Y1, &E::Radius})) return;
    MakeRelative(s, {&E::X1}, {&E::Y1});
    if (ResolveEntityColour(s))
        s.Out->Arc({{e.X1, e.Y1}, e.Radius, e.Radius, 0, FullTurn, 0}, e.Colour);
    s.Run.State = StateEntity;
}

void PointEntity(TDrawSession& s) {
    Collect(s, PointGroups);
    E& e = s.Run.Entity;
    if (!AllSet(e, {&E::X1, &E::Y1})) return;
    MakeRelative(s, {&E::X1}, {&E::Y1});
    if (ResolveEntityColour(s)) s.Out->Point({e.X1, e.Y1}, e.Colour);
    s.Run.State = StateEntity;
}

void SolidEntity(TDrawSession& s) {
    Collect(s, CornerGroups);
    E& e = s.Run.Entity;
    if (!AllSet(e, {&E::X1, &E::Y1, &E::X2, &E::Y2, &E::X3, &E::Y3, &E::X4, &E::Y4})) return;
    MakeRelative(s, {&E::X1, &E::X2, &E::X3, &E::X4}, {&E::Y1, &E::Y2, &E::Y3, &E::Y4});
    if (ResolveEntityColour(s)) {
        // DXF lists the corners so that 1-2 and 3-4 run the same way; 1, 2, 4, 3 walks the outline.
        const TWorldPoint outline[4] = {{e.X1, e.Y1}, {e.X2, e.Y2}, {e.X4, e.Y4}, {e.X3, e.Y3}};
        s.Out->FilledPolygon(outline, 4, e.Colour);
    }
    s.Run.State = StateEntity;
}

void FaceEntity(TDrawSession& s) {
    if (s.Reader.GroupCode != group::Keyword) {
        Collect(s, CornerGroups);
        return;
    }
    E& e = s.Run.Entity;
    // Only the coordinates that are set move with the base point.
    for (double E::*x : {&E::X1, &E::X2, &E::X3, &E::X4})
        if (IsSet(e.*x)) e.*x -= s.OriginX;
    for (double E::*y : {&E::Y1, &E::Y2, &E::Y3, &E::Y4})
        if (IsSet(e.*y)) e.*y -= s.OriginY;
    if (ResolveEntityColour(s))
        ForEachFaceEdge(e, [&](double x1, double y1, double x2, double y2) {
            s.Out->Line({x1, y1}, {x2, y2}, e.Colour);
        });
    s.Run.PairInHand = true;
    s.Run.State = StateEntity;
}
