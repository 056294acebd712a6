// What the entity states share: collecting groups into the entity fields, the markers of fields
// not yet given, and the common steps of finishing an entity.
#pragma once

#include "dxf/draw_session.h"

#include <initializer_list>

constexpr double KeywordCode = 0;
constexpr double LayerCode = 8;

// A group code and the entity field that its value goes to.
struct TGroupField {
    double code;
    double TDrawSession::*field;
};

// Stores the pair at hand in its field: the value of a listed code, or the raw line of group 8
// as the layer name. Other pairs are ignored.
template <std::size_t N>
void Collect(TDrawSession& s, const TGroupField (&groups)[N]) {
    if (s.GroupCode == LayerCode) {
        s.LayerName = s.RawLine;
        return;
    }
    for (const TGroupField& g : groups)
        if (s.GroupCode == g.code) {
            s.*(g.field) = s.GroupValue;
            return;
        }
}

inline bool IsSet(double field) {
    return field != Unset;
}

inline bool AllSet(const TDrawSession& s, std::initializer_list<double TDrawSession::*> fields) {
    for (double TDrawSession::*f : fields)
        if (!IsSet(s.*f)) return false;
    return true;
}

// Every recognised keyword starts its entity in the current colour, on no layer.
inline void StartAnyEntity(TDrawSession& s) {
    s.EntityColour = s.CurrentColour;
    s.LayerName.Clear();
}

// Inside a block definition that is being stored, coordinates become relative to its base point.
inline void MakeRelative(TDrawSession& s, std::initializer_list<double TDrawSession::*> xs,
                         std::initializer_list<double TDrawSession::*> ys) {
    if (!(s.InBlock && s.Storing)) return;
    for (double TDrawSession::*x : xs)
        s.*x -= s.BaseX;
    for (double TDrawSession::*y : ys)
        s.*y -= s.BaseY;
}

// Resolves the entity's colour through its layer or block; false when it is not to be shown.
inline bool ResolveEntityColour(TDrawSession& s) {
    ResolveColour(s, s.LayerName.View(), s.EntityColour);
    return s.EntityColour > -1;
}
