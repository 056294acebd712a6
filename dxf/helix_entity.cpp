// HELIX: the spline that draws it comes first, in a SPLINE's groups (its control points in world
// coordinates), and is read by the SPLINE state; its own groups after "100 AcDbHelix" (axis,
// radius, turns), which reuse the spline's codes, are skipped. Drawn at the next group 0.
#include "dxf/entity_fields.h"
#include "dxf/interpreter_states.h"

namespace {

constexpr double Subclass = 100;

} // namespace

void StartHelix(TDrawSession& s) {
    StartSpline(s);
    s.Run.State = StateHelix;
}

void HelixEntity(TDrawSession& s) {
    if (s.Reader.GroupCode == Subclass && s.Reader.ValueText == "AcDbHelix") {
        s.Run.State = StateHelixTail;
        return;
    }
    SplineEntity(s); // at the group 0, finishes the spline and goes back to state 40
}

void HelixTail(TDrawSession& s) {
    if (s.Reader.GroupCode == group::Keyword) SplineEntity(s);
}
