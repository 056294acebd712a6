#include "dxf/entity_fields.h"
#include "dxf/interpreter_states.h"

void StartLwPolyline(TDrawSession& s) {
    StartAnyEntity(s);
    s.Run.State = StateEntity;
}

void LwPolylineEntity(TDrawSession& s) {
    s.Run.State = StateEntity;
}
