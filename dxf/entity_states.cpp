// State 40 and the entities that finish on their coordinates: LINE, 3DLINE, ARC, CIRCLE, POINT,
// SOLID and TRACE, and the 3DFACE, which finishes at the next group 0. An arc, circle or solid is
// drawn once its extrusion, which files give after the coordinates, is known: at its group 230,
// at the next group 0, or at the end of the reading.
#include "dxf/entity_fields.h"
#include "dxf/interpreter_states.h"
#include "dxf/object_axes.h"
#include "render/curve_walker.h"
#include "store/rounding.h"

#include <cmath>
#include <cstdint>

namespace {

using E = TEntityFields;

// Collect tries these codes in turn and writes the value through the member pointer. No z is
// listed, so a 3DLINE is drawn as seen from above, just like a LINE.
constexpr TGroupField LineGroups[] = {
    {10, &E::X1}, {20, &E::Y1}, {11, &E::X2}, {21, &E::Y2}, {62, &E::Colour}};
constexpr TGroupField ArcGroups[] = {
    {10, &E::X1},          {20, &E::Y1},         {40, &E::Radius}, {50, &E::StartAngle},
    {51, &E::EndAngle},    {62, &E::Colour},     {30, &E::Z1},     {210, &E::ExtrusionX},
    {220, &E::ExtrusionY}, {230, &E::ExtrusionZ}};
constexpr TGroupField CircleGroups[] = {
    {10, &E::X1}, {20, &E::Y1},          {40, &E::Radius},      {62, &E::Colour},
    {30, &E::Z1}, {210, &E::ExtrusionX}, {220, &E::ExtrusionY}, {230, &E::ExtrusionZ}};
constexpr TGroupField PointGroups[] = {{10, &E::X1}, {20, &E::Y1}, {62, &E::Colour}};
// Only the first corner's z (30) is kept; DrawSolidEntity uses it as the elevation of all four
// corners.
constexpr TGroupField SolidGroups[] = {
    {10, &E::X1},         {20, &E::Y1}, {11, &E::X2},          {21, &E::Y2},
    {12, &E::X3},         {22, &E::Y3}, {13, &E::X4},          {23, &E::Y4},
    {62, &E::Colour},     {30, &E::Z1}, {210, &E::ExtrusionX}, {220, &E::ExtrusionY},
    {230, &E::ExtrusionZ}};
// No extrusion is listed, as the corners of a 3DFACE are used as world coordinates without any
// turning.
constexpr TGroupField FaceGroups[] = {
    {10, &E::X1}, {20, &E::Y1}, {11, &E::X2}, {21, &E::Y2},     {12, &E::X3},
    {22, &E::Y3}, {13, &E::X4}, {23, &E::Y4}, {62, &E::Colour}, {70, &E::EdgeFlags}};
constexpr TGroupField ExtrusionGroups[] = {
    {210, &E::ExtrusionX}, {220, &E::ExtrusionY}, {230, &E::ExtrusionZ}};

// All entities share one set of fields, so those that decide completeness are marked Unset first.
// Otherwise AllSet would find the values of the entity before and finish this one too early.
void StartEntity(TDrawSession& s, std::int16_t state, std::initializer_list<double E::*> fields) {
    for (double E::*f : fields)
        s.Run.Entity.*f = Unset;
    StartAnyEntity(s);
    s.Run.State = state;
}

// For kinds drawn in the plane of their extrusion: elevation and extrusion get their defaults too,
// since a file may leave them out and the last entity's values would then apply.
void StartPlanar(TDrawSession& s, std::int16_t state, std::initializer_list<double E::*> fields) {
    StartEntity(s, state, fields);
    StartObjectAxes(s);
}

struct TEntityStart {
    std::string_view keyword;
    void (*start)(TDrawSession&);
};

// EntityKeyword searches this from the top for an exact match. Each start function resets the
// fields its kind needs and sets the state whose handler gets the pairs that follow.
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
         StartPlanar(s, StateArc, {&E::X1, &E::Y1, &E::Radius, &E::StartAngle, &E::EndAngle});
     }},
    {"CIRCLE",
     [](TDrawSession& s) {
         StartPlanar(s, StateCircle, {&E::X1, &E::Y1, &E::Radius});
     }},
    {"POINT",
     [](TDrawSession& s) {
         StartEntity(s, StatePoint, {&E::X1, &E::Y1});
     }},
    {"SOLID",
     [](TDrawSession& s) {
         StartPlanar(s, StateSolid,
                     {&E::X1, &E::Y1, &E::X2, &E::Y2, &E::X3, &E::Y3, &E::X4, &E::Y4});
     }},
    // A TRACE is a solid band: its four corners as a SOLID gives them.
    {"TRACE",
     [](TDrawSession& s) {
         StartPlanar(s, StateSolid,
                     {&E::X1, &E::Y1, &E::X2, &E::Y2, &E::X3, &E::Y3, &E::X4, &E::Y4});
     }},
    {"3DFACE",
     [](TDrawSession& s) {
         StartEntity(s, StateFace,
                     {&E::X1, &E::Y1, &E::X2, &E::Y2, &E::X3, &E::Y3, &E::X4, &E::Y4});
         // Zero rather than Unset, because group 70 is optional and its value is read as bits:
         // without it, no edge is hidden.
         s.Run.Entity.EdgeFlags = 0;
     }},
    {"POLYLINE", StartPolyline},
    {"VERTEX", StartVertex},
    {"TEXT", StartText},
    {"INSERT", StartInsert},
    {"MTEXT", StartMText},
    {"LWPOLYLINE", StartLwPolyline},
    {"DIMENSION", StartDimension},
    {"ARC_DIMENSION", StartDimension},
    {"LARGE_RADIAL_DIMENSION", StartDimension},
    {"ACAD_TABLE", StartTable},
    {"ELLIPSE", StartEllipse},
    {"SPLINE", StartSpline},
    {"RAY", StartRay},
    {"XLINE", StartXLine},
    {"LEADER", StartLeader},
    {"MULTILEADER", StartMultiLeader},
    {"MLEADER", StartMultiLeader},
    {"MLINE", StartMLine},
    {"MESH", StartMesh},
    {"HELIX", StartHelix},
    {"HATCH", StartHatch},
};

// The edges of a 3DFACE, decided by which x values are set; group 70 hides the first to fourth
// edge with its bits 1, 2, 4 and 8 (the edge back to corner 1 of a face of three is its third).
template <typename F>
void ForEachFaceEdge(const E& e, F edge) {
    // With flags 5 (bits 1 and 4), a face of four corners draws 2-3 and 4-1, and a face of three
    // draws only 2-3.
    const int hidden = RoundToInt16(e.EdgeFlags);
    auto shown = [&](int bit) { return (hidden & bit) == 0; };
    if (IsSet(e.X1) && IsSet(e.X2) && shown(1)) edge(e.X1, e.Y1, e.X2, e.Y2);
    if (IsSet(e.X2) && IsSet(e.X3) && shown(2)) edge(e.X2, e.Y2, e.X3, e.Y3);
    // Corner 4 decides how the outline closes: through 3-4 and 4-1 when it is given, else straight
    // from 3 to 1, which then answers to bit 4 and not to bit 8.
    if (IsSet(e.X4)) {
        if (IsSet(e.X3) && shown(4)) edge(e.X3, e.Y3, e.X4, e.Y4);
        if (IsSet(e.X1) && shown(8)) edge(e.X4, e.Y4, e.X1, e.Y1);
    } else if (IsSet(e.X1) && IsSet(e.X3) && shown(4)) {
        edge(e.X3, e.Y3, e.X1, e.Y1);
    }
}

// Waits for the extrusion of a complete arc, circle or solid.
void AwaitExtrusion(TDrawSession& s, std::int16_t kind) {
    // The state is about to be overwritten, so the kind is kept here for FinishAwaitingEntity to
    // choose the drawing function by.
    s.Run.Entity.Pending = kind;
    s.Run.State = StateAwaitExtrusion;
}

namespace {

// An arc or circle in the plane of its extrusion; a circle runs from 0 to a full turn.
void DrawArcFrom(TDrawSession& s, double start, double end) {
    // The centre goes to world coordinates before the base point is taken away, as the base point
    // is a world position. With extrusion (0, 0, -1), which mirrors x, a centre at x 10 and a base
    // at x 3 give -10 - 3 = -13; the other order would give -7. The result is written back to the
    // fields because MakeRelative works on them.
    E& e = s.Run.Entity;
    const TArcShape arc =
        ArcToWorld(EntityAxes(e), {{e.X1, e.Y1}, e.Radius, e.Radius, start, end, 0}, e.Z1);
    e.X1 = arc.Centre.X;
    e.Y1 = arc.Centre.Y;
    MakeRelative(s, {&E::X1}, {&E::Y1});
    if (ResolveEntityColour(s))
        s.Out->Arc({{e.X1, e.Y1}, arc.RX, arc.RY, arc.Start, arc.End, arc.Rotation}, e.Colour);
}

} // namespace

void DrawArcEntity(TDrawSession& s) {
    DrawArcFrom(s, s.Run.Entity.StartAngle, s.Run.Entity.EndAngle);
}

// The angles are passed as constants because StartPlanar does not reset StartAngle and EndAngle
// for a circle: they may still hold those of an earlier ARC.
void DrawCircleEntity(TDrawSession& s) {
    DrawArcFrom(s, 0, FullTurn);
}

void DrawSolidEntity(TDrawSession& s) {
    E& e = s.Run.Entity;
    const TObjectAxes axes = EntityAxes(e);
    const std::initializer_list<std::pair<double E::*, double E::*>> corners = {
        {&E::X1, &E::Y1}, {&E::X2, &E::Y2}, {&E::X3, &E::Y3}, {&E::X4, &E::Y4}};
    for (const auto& [x, y] : corners) {
        // Both world coordinates are worked out before either field is overwritten, as each may
        // depend on both object coordinates.
        const TWorldPoint w = ObjectToWorld(axes, e.*x, e.*y, e.Z1);
        e.*x = w.X;
        e.*y = w.Y;
    }
    MakeRelative(s, {&E::X1, &E::X2, &E::X3, &E::X4}, {&E::Y1, &E::Y2, &E::Y3, &E::Y4});
    if (ResolveEntityColour(s)) {
        // DXF lists the corners so that 1-2 and 3-4 run the same way; 1, 2, 4, 3 walks the outline.
        const TWorldPoint outline[4] = {{e.X1, e.Y1}, {e.X2, e.Y2}, {e.X4, e.Y4}, {e.X3, e.Y3}};
        s.Out->FilledPolygon(outline, 4, e.Colour);
    }
}

constexpr double MaxTrueColour = 0xFFFFFF;
constexpr int WhitePen = 7;

// The pen nearest to 0xRRGGBB by distance in RGB, the first of equals; white when the black
// background is nearer than every pen, as nothing could show the colour apart from it.
double NearestPen(std::int32_t rgb) {
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    auto distance = [&](int pr, int pg, int pb) {
        return (r - pr) * (r - pr) + (g - pg) * (g - pg) + (b - pb) * (b - pb);
    };
    int best = 0, bestDistance = -1;
    for (int slot = 0; slot < PenCount; ++slot) {
        const COLORREF c = PenPalette[slot];
        // A COLORREF holds red in its lowest byte and blue in its third, the reverse of the DXF
        // value taken apart above.
        const int d = distance(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
        // A bestDistance of -1 means no pen has been tried yet; the strict comparison keeps the
        // lower slot when two are equally near.
        if (bestDistance < 0 || d < bestDistance) {
            best = slot;
            bestDistance = d;
        }
    }
    return distance(0, 0, 0) < bestDistance ? WhitePen : best;
}

} // namespace

// Extrusion (0, 0, 1) is the plain case, in which object coordinates are world coordinates.
void StartObjectAxes(TDrawSession& s) {
    E& e = s.Run.Entity;
    e.Z1 = 0;
    e.ExtrusionX = e.ExtrusionY = 0;
    e.ExtrusionZ = 1;
}

void FinishAwaitingEntity(TDrawSession& s) {
    // With nothing waiting this does nothing, so it can be called at the end of the reading
    // whatever the state is.
    if (s.Run.State != StateAwaitExtrusion) return;
    switch (s.Run.Entity.Pending) {
    case StateArc:
        DrawArcEntity(s);
        break;
    case StateCircle:
        DrawCircleEntity(s);
        break;
    case StateSolid:
        DrawSolidEntity(s);
        break;
    default:
        break;
    }
    // Leaving the waiting state here is what keeps the entity from being drawn a second time by a
    // later call.
    s.Run.State = StateEntity;
}

// The groups of state 40 keep their meaning here: group 70 still sets the polyline flags.
void AwaitingExtrusion(TDrawSession& s) {
    if (s.Reader.GroupCode == group::Keyword) {
        FinishAwaitingEntity(s);
        // The keyword only ended the wait. Marked as still in hand, it is dispatched again in
        // StateEntity, where it starts its own entity; otherwise that entity would be lost.
        s.Run.PairInHand = true;
        return;
    }
    if (s.Reader.GroupCode == group::Flags) {
        s.Run.Entity.PolylineFlags = RoundToInt16(s.Reader.GroupValue);
        return;
    }
    for (const TGroupField& g : ExtrusionGroups)
        if (s.Reader.GroupCode == g.code) s.Run.Entity.*(g.field) = s.Reader.GroupValue;
    // Group 230 is the last of the three, so the entity is drawn without waiting for the next
    // keyword. This relies on 210 and 220 coming before it.
    if (s.Reader.GroupCode == group::ExtrusionZ) FinishAwaitingEntity(s);
}

// Call this once for each entity, since it counts as well as answers. While storing or inside a
// block nothing is counted, and the space being shown plays no part.
bool InShownSpace(TDrawSession& s) {
    const bool paper = s.Run.Entity.PaperSpace == 1;
    if (s.Run.Storing || s.Run.Block.Open) return !paper;
    ++(paper ? s.Run.PaperSpaceEntities : s.Run.ModelSpaceEntities);
    return paper == s.Run.ShowPaperSpace;
}

bool ResolveEntityColour(TDrawSession& s) {
    const TBlockDefinition& block = s.Run.Block;
    // The colour that stands for "by block": the block's own once a definition has begun, else the
    // run's current colour.
    const double byBlock = block.Begun ? double(block.Record.Colour) : double(s.Run.CurrentColour);
    E& e = s.Run.Entity;
    ResolveColour(s.Tables, e.Layer.View(), e.Colour, byBlock);
    // A colour below 0 after resolving means hidden. The test comes first, so a hidden entity
    // never reaches InShownSpace and is not counted in either space.
    const bool shown = e.Colour > -1 && InShownSpace(s);
    // The -1 set by StartAnyEntity means that no true colour was given. The range is checked
    // before the conversion to an integer, and the layer has had its say by then, so a true colour
    // cannot bring back a hidden entity.
    if (shown && e.TrueColour >= 0 && e.TrueColour <= MaxTrueColour)
        e.Colour = NearestPen(std::int32_t(e.TrueColour));
    return shown;
}

// The first point sets all four limits, so the origin does not count as part of the box: (5, 5)
// and (8, 6) give 3, not 8. No points give 0.
double BoxSize(const TVec2* points, int count) {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < count; ++i) {
        const TVec2 q = points[i];
        if (i == 0 || q.X < minX) minX = q.X;
        if (i == 0 || q.Y < minY) minY = q.Y;
        if (i == 0 || q.X > maxX) maxX = q.X;
        if (i == 0 || q.Y > maxY) maxY = q.Y;
    }
    return std::fmax(maxX - minX, maxY - minY);
}

double CurveTolerance(const TDrawSession& s, double size) {
    const TView& v = s.View;
    // Also keeps the divisions below from dividing by zero.
    if (v.ClientWidth == 0 || v.ClientHeight == 0) return size / 1000;
    const double x = std::fabs(TView::Span(v.WorldLeft, v.WorldRight) / v.ClientWidth);
    const double y = std::fabs(TView::Span(v.WorldTop, v.WorldBottom) / v.ClientHeight);
    // The axis with the finer pixels decides. A view 200 units wide on 800 pixels and 150 high on
    // 500 has pixels of 0.25 and 0.3 units, so the tolerance is 0.125.
    return std::fmin(x, y) / 2;
}

// A keyword found nowhere here leaves the state as it is, so the pairs of an unknown entity pass
// through without effect until the next group 0, except that a group 70 still sets the polyline
// flags.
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

// Runs for each pair until all four coordinates are in, in whatever order they come. The line is
// drawn on the last of them, so its layer, colour and space have to be given before that.
void LineEntity(TDrawSession& s) {
    Collect(s, LineGroups);
    E& e = s.Run.Entity;
    if (!AllSet(e, {&E::X1, &E::Y1, &E::X2, &E::Y2})) return;
    MakeRelative(s, {&E::X1, &E::X2}, {&E::Y1, &E::Y2});
    if (ResolveEntityColour(s)) s.Out->Line({e.X1, e.Y1}, {e.X2, e.Y2}, e.Colour);
    // Reached for a hidden line too: it is finished, only not drawn.
    s.Run.State = StateEntity;
}

void ArcEntity(TDrawSession& s) {
    Collect(s, ArcGroups);
    // An extrusion given before the last of these fields has already been collected; the arc then
    // waits for the next keyword, unless another 230 comes first.
    if (AllSet(s.Run.Entity, {&E::X1, &E::Y1, &E::Radius, &E::StartAngle, &E::EndAngle}))
        AwaitExtrusion(s, StateArc);
}

void CircleEntity(TDrawSession& s) {
    Collect(s, CircleGroups);
    if (AllSet(s.Run.Entity, {&E::X1, &E::Y1, &E::Radius})) AwaitExtrusion(s, StateCircle);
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
    Collect(s, SolidGroups);
    // All four corners are required, so a triangle has to repeat a corner to be complete.
    if (AllSet(s.Run.Entity, {&E::X1, &E::Y1, &E::X2, &E::Y2, &E::X3, &E::Y3, &E::X4, &E::Y4}))
        AwaitExtrusion(s, StateSolid);
}

void FaceEntity(TDrawSession& s) {
    // Corner 4 and the edge flags are optional, so no coordinate can tell that the face is
    // complete; only the next keyword does.
    if (s.Reader.GroupCode != group::Keyword) {
        Collect(s, FaceGroups);
        return;
    }
    // MakeRelative is not used here because it would also shift the Unset fields. Less a base
    // point, such a field may no longer equal Unset, and ForEachFaceEdge would draw edges to a
    // corner that was never given.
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
