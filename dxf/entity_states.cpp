// State 40 and the entities that finish on their coordinates: LINE, 3DLINE, ARC, CIRCLE, POINT,
// SOLID, and the 3DFACE, which finishes at the next group 0.
#include "dxf/entity_fields.h"
#include "dxf/interpreter_states.h"
#include "render/primitives.h"
#include "store/rounding.h"

namespace {

constexpr double FlagsCode = 70;
constexpr double FullCircle = 360;

using S = TDrawSession;

constexpr TGroupField LineGroups[] = {
    {10, &S::X1}, {20, &S::Y1}, {11, &S::X2}, {21, &S::Y2}, {62, &S::EntityColour}};
constexpr TGroupField ArcGroups[] = {{10, &S::X1},       {20, &S::Y1},
                                     {40, &S::Radius},   {50, &S::StartAngle},
                                     {51, &S::EndAngle}, {62, &S::EntityColour}};
constexpr TGroupField CircleGroups[] = {
    {10, &S::X1}, {20, &S::Y1}, {40, &S::Radius}, {62, &S::EntityColour}};
constexpr TGroupField PointGroups[] = {{10, &S::X1}, {20, &S::Y1}, {62, &S::EntityColour}};
constexpr TGroupField CornerGroups[] = {{10, &S::X1}, {20, &S::Y1}, {11, &S::X2},
                                        {21, &S::Y2}, {12, &S::X3}, {22, &S::Y3},
                                        {13, &S::X4}, {23, &S::Y4}, {62, &S::EntityColour}};

void StartEntity(S& s, std::int16_t state, std::initializer_list<double S::*> fields) {
    for (double S::*f : fields)
        s.*f = Unset;
    StartAnyEntity(s);
    s.State = state;
}

struct TEntityStart {
    std::string_view keyword;
    void (*start)(S&);
};

const TEntityStart EntityStarts[] = {
    {"LINE",
     [](S& s) {
         StartEntity(s, StateLine, {&S::X1, &S::Y1, &S::X2, &S::Y2});
     }},
    {"3DLINE",
     [](S& s) {
         StartEntity(s, StateLine, {&S::X1, &S::Y1, &S::X2, &S::Y2});
     }},
    {"ARC",
     [](S& s) {
         StartEntity(s, StateArc, {&S::X1, &S::Y1, &S::Radius, &S::StartAngle, &S::EndAngle});
     }},
    {"CIRCLE",
     [](S& s) {
         StartEntity(s, StateCircle, {&S::X1, &S::Y1, &S::Radius});
     }},
    {"POINT",
     [](S& s) {
         StartEntity(s, StatePoint, {&S::X1, &S::Y1});
     }},
    {"SOLID",
     [](S& s) {
         StartEntity(s, StateSolid,
                     {&S::X1, &S::Y1, &S::X2, &S::Y2, &S::X3, &S::Y3, &S::X4, &S::Y4});
     }},
    {"3DFACE",
     [](S& s) {
         StartEntity(s, StateFace,
                     {&S::X1, &S::Y1, &S::X2, &S::Y2, &S::X3, &S::Y3, &S::X4, &S::Y4});
     }},
    {"POLYLINE", StartPolyline},
    {"VERTEX", StartVertex},
    {"TEXT", StartText},
    {"INSERT", StartInsert},
};

void EndBlockDefinition(S& s) {
    EndBlock(s, s.BaseX, s.BaseY, s.BlockColour);
    s.BaseX = 0;
    s.BaseY = 0;
    s.State = StateBlocks;
}

// The edges of a 3DFACE, decided by which x values are set.
template <typename F>
void ForEachFaceEdge(const S& s, F edge) {
    if (IsSet(s.X1) && IsSet(s.X2)) edge(s.X1, s.Y1, s.X2, s.Y2);
    if (IsSet(s.X2) && IsSet(s.X3)) edge(s.X2, s.Y2, s.X3, s.Y3);
    if (IsSet(s.X4)) {
        if (IsSet(s.X3)) edge(s.X3, s.Y3, s.X4, s.Y4);
        if (IsSet(s.X1)) edge(s.X4, s.Y4, s.X1, s.Y1);
    } else if (IsSet(s.X1) && IsSet(s.X3)) {
        edge(s.X3, s.Y3, s.X1, s.Y1);
    }
}

} // namespace

void EntityKeyword(S& s) {
    if (s.GroupCode == KeywordCode) {
        if (s.ValueText == "ENDSEC") {
            s.State = StateBetweenSections;
            return;
        }
        if (s.ValueText == "ENDBLK") {
            EndBlockDefinition(s);
            return;
        }
        for (const TEntityStart& e : EntityStarts)
            if (s.ValueText == e.keyword) {
                e.start(s);
                return;
            }
    } else if (s.GroupCode == FlagsCode) {
        s.PolylineFlags = RoundToInt16(s.GroupValue);
    }
}

void LineEntity(S& s) {
    Collect(s, LineGroups);
    if (!AllSet(s, {&S::X1, &S::Y1, &S::X2, &S::Y2})) return;
    MakeRelative(s, {&S::X1, &S::X2}, {&S::Y1, &S::Y2});
    if (ResolveEntityColour(s)) {
        if (s.Storing) StoreLine(s, s.X1, s.Y1, s.X2, s.Y2, s.EntityColour);
        if (!s.InBlock) DrawLine(s, s.X1, s.Y1, s.X2, s.Y2, s.EntityColour);
    }
    s.State = StateEntity;
}

void ArcEntity(S& s) {
    Collect(s, ArcGroups);
    if (!AllSet(s, {&S::X1, &S::Y1, &S::Radius, &S::StartAngle, &S::EndAngle})) return;
    MakeRelative(s, {&S::X1}, {&S::Y1});
    if (ResolveEntityColour(s)) {
        if (s.Storing)
            StoreArc(s, s.X1, s.Y1, s.Radius, s.Radius, s.StartAngle, s.EndAngle, 0,
                     s.EntityColour);
        if (!s.InBlock)
            DrawArc(s, s.X1, s.Y1, s.Radius, s.Radius, s.StartAngle, s.EndAngle, 0, s.EntityColour);
    }
    s.State = StateEntity;
}

void CircleEntity(S& s) {
    Collect(s, CircleGroups);
    if (!AllSet(s, {&S::X1, &S::Y1, &S::Radius})) return;
    MakeRelative(s, {&S::X1}, {&S::Y1});
    if (ResolveEntityColour(s)) {
        if (s.Storing)
            StoreArc(s, s.X1, s.Y1, s.Radius, s.Radius, 0, FullCircle, 0, s.EntityColour);
        if (!s.InBlock)
            DrawArc(s, s.X1, s.Y1, s.Radius, s.Radius, 0, FullCircle, 0, s.EntityColour);
    }
    s.State = StateEntity;
}

void PointEntity(S& s) {
    Collect(s, PointGroups);
    if (!AllSet(s, {&S::X1, &S::Y1})) return;
    MakeRelative(s, {&S::X1}, {&S::Y1});
    if (ResolveEntityColour(s)) {
        if (s.Storing) StorePoint(s, s.X1, s.Y1, s.EntityColour);
        if (!s.InBlock) DrawPoint(s, s.X1, s.Y1, s.EntityColour);
    }
    s.State = StateEntity;
}

void SolidEntity(S& s) {
    Collect(s, CornerGroups);
    if (!AllSet(s, {&S::X1, &S::Y1, &S::X2, &S::Y2, &S::X3, &S::Y3, &S::X4, &S::Y4})) return;
    MakeRelative(s, {&S::X1, &S::X2, &S::X3, &S::X4}, {&S::Y1, &S::Y2, &S::Y3, &S::Y4});
    if (ResolveEntityColour(s)) {
        if (s.Storing)
            StoreSolid(s, s.X1, s.Y1, s.X2, s.Y2, s.X3, s.Y3, s.X4, s.Y4, s.EntityColour);
        if (!s.InBlock)
            DrawSolid(s, s.X1, s.Y1, s.X2, s.Y2, s.X3, s.Y3, s.X4, s.Y4, s.EntityColour);
    }
    s.State = StateEntity;
}

void FaceEntity(S& s) {
    if (s.GroupCode != KeywordCode) {
        Collect(s, CornerGroups);
        return;
    }
    // Only the coordinates that are set move with the base point.
    if (s.InBlock && s.Storing) {
        for (double S::*x : {&S::X1, &S::X2, &S::X3, &S::X4})
            if (IsSet(s.*x)) s.*x -= s.BaseX;
        for (double S::*y : {&S::Y1, &S::Y2, &S::Y3, &S::Y4})
            if (IsSet(s.*y)) s.*y -= s.BaseY;
    }
    if (ResolveEntityColour(s)) {
        double colour = s.EntityColour;
        if (s.Storing)
            ForEachFaceEdge(s, [&](double x1, double y1, double x2, double y2) {
                StoreLine(s, x1, y1, x2, y2, colour);
            });
        if (!s.InBlock)
            ForEachFaceEdge(s, [&](double x1, double y1, double x2, double y2) {
                DrawLine(s, x1, y1, x2, y2, colour);
            });
    }
    s.PairInHand = true;
    s.State = StateEntity;
}
