// RAY and XLINE: a base point (10, 20) and a direction (11, 21), in world coordinates; the ray
// runs from its base onwards, the construction line both ways. Finished at the next group 0 as
// one InfiniteLine on the seam: only the drawing output, which knows the view, gives it ends.
#include "dxf/entity_fields.h"
#include "dxf/interpreter_states.h"

#include <cmath>

namespace {

using E = TEntityFields;

constexpr TGroupField InfiniteLineGroups[] = {
    {10, &E::X1}, {20, &E::Y1}, {11, &E::X2}, {21, &E::Y2}, {62, &E::Colour}};

void Start(TDrawSession& s, bool ray) {
    E& e = s.Run.Entity;
    e.X1 = e.Y1 = e.X2 = e.Y2 = Unset;
    e.Ray = ray;
    StartAnyEntity(s);
    s.Run.State = StateInfiniteLine;
}

void Draw(TDrawSession& s) {
    E& e = s.Run.Entity;
    if (!AllSet(e, {&E::X1, &E::Y1, &E::X2, &E::Y2})) return;
    // Of unit length, so that a block's frames move a point near the base, not one far off.
    const double length = std::hypot(e.X2, e.Y2);
    if (!(length > 0) || !std::isfinite(length)) return;
    MakeRelative(s, {&E::X1}, {&E::Y1});
    if (ResolveEntityColour(s))
        s.Out->InfiniteLine({e.X1, e.Y1}, {e.X2 / length, e.Y2 / length}, e.Ray, e.Colour);
}

} // namespace

void StartRay(TDrawSession& s) {
    Start(s, true);
}

void StartXLine(TDrawSession& s) {
    Start(s, false);
}

void InfiniteLineEntity(TDrawSession& s) {
    if (s.Reader.GroupCode != group::Keyword) {
        Collect(s, InfiniteLineGroups);
        return;
    }
    Draw(s);
    s.Run.PairInHand = true;
    s.Run.State = StateEntity;
}
