// DIMENSION (and ARC_DIMENSION, LARGE_RADIAL_DIMENSION) and ACAD_TABLE: what they show is the
// anonymous block that the file writes for them (group 2), inserted whole. A dimension's block
// holds world coordinates and goes in at the origin; a table's block is drawn at the table's
// insertion point, along its direction. Without the block nothing is drawn.
#include "dxf/entity_fields.h"
#include "dxf/interpreter_states.h"

#include <cmath>

namespace {

using E = TEntityFields;

// Only the first of each (the colour before the block's name): a table's cells repeat codes that
// its header gives.
constexpr TGroupField TableGroups[] = {
    {10, &E::X1}, {20, &E::Y1}, {11, &E::X2}, {21, &E::Y2}, {62, &E::Colour}};

void Start(TDrawSession& s, bool table) {
    E& e = s.Run.Entity;
    for (double E::*f : {&E::X1, &E::Y1, &E::X2, &E::Y2})
        e.*f = Unset;
    StartAnyEntity(s);
    s.Run.Block.Name.Clear();
    // A dimension is placed at the origin whatever its points say.
    e.FirstX = table ? Unset : 0;
    s.Run.State = StateAnonymousBlock;
}

void Finish(TDrawSession& s) {
    E& e = s.Run.Entity;
    TPlacement p;
    if (!IsSet(e.FirstX)) { // a table
        if (IsSet(e.X1) && IsSet(e.Y1)) {
            p.X = e.X1;
            p.Y = e.Y1;
        }
        if (IsSet(e.X2) && IsSet(e.Y2) && (e.X2 != 0 || e.Y2 != 0))
            p.Rotation = std::atan2(e.Y2, e.X2) * 180 / 3.14159265358979323846;
    }
    e.X1 = p.X;
    e.Y1 = p.Y;
    MakeRelative(s, {&E::X1}, {&E::Y1});
    p.X = e.X1;
    p.Y = e.Y1;
    if (!s.Run.Block.Name.View().empty() && ResolveEntityColour(s))
        s.Out->Insert(s.Run.Block.Name.View(), p, e.Colour);
}

} // namespace

void StartDimension(TDrawSession& s) {
    Start(s, false);
}

void StartTable(TDrawSession& s) {
    Start(s, true);
}

void AnonymousBlockEntity(TDrawSession& s) {
    E& e = s.Run.Entity;
    if (FinishedByKeyword(s, Finish)) return;
    if (s.Reader.GroupCode == group::Name) {
        if (s.Run.Block.Name.View().empty()) s.Run.Block.Name = s.Reader.RawLine;
    } else if (s.Reader.GroupCode == group::Layer || s.Reader.GroupCode == group::PaperSpace) {
        Collect(s, TableGroups);
    } else {
        for (const TGroupField& g : TableGroups)
            if (s.Reader.GroupCode == g.code &&
                (g.field == &E::Colour ? s.Run.Block.Name.View().empty() : !IsSet(e.*(g.field))))
                e.*(g.field) = s.Reader.GroupValue;
    }
}
