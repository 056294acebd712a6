// What the entity states share: collecting groups into the entity fields, the markers of fields
// not yet given, and the common steps of finishing an entity.
#pragma once

#include "dxf/draw_session.h"
#include "dxf/group_codes.h"
#include "geometry/vector2.h"

#include <initializer_list>

// A group code and the entity field that its value goes to.
struct TGroupField {
    double code;
    double TEntityFields::*field;
};

// Stores the pair at hand in its field: the value of a listed code, the raw line of group 8 as
// the layer name, group 67 as the space, group 420 as the true colour. Other pairs are ignored.
template <std::size_t N>
void Collect(TDrawSession& s, const TGroupField (&groups)[N]) {
    if (s.Reader.GroupCode == group::Layer) {
        s.Run.Entity.Layer = s.Reader.RawLine;
        return;
    }
    if (s.Reader.GroupCode == group::PaperSpace) {
        s.Run.Entity.PaperSpace = s.Reader.GroupValue;
        return;
    }
    if (s.Reader.GroupCode == group::TrueColour) {
        s.Run.Entity.TrueColour = s.Reader.GroupValue;
        return;
    }
    for (const TGroupField& g : groups)
        if (s.Reader.GroupCode == g.code) {
            s.Run.Entity.*(g.field) = s.Reader.GroupValue;
            return;
        }
}

inline bool IsSet(double field) {
    return field != Unset;
}

inline bool AllSet(const TEntityFields& e, std::initializer_list<double TEntityFields::*> fields) {
    for (double TEntityFields::*f : fields)
        if (!IsSet(e.*f)) return false;
    return true;
}

// Every recognised keyword starts its entity in the current colour, on no layer.
inline void StartAnyEntity(TDrawSession& s) {
    s.Run.Entity.Colour = s.Run.CurrentColour;
    s.Run.Entity.Layer.Clear();
    s.Run.Entity.PaperSpace = 0;
    s.Run.Entity.TrueColour = -1;
}

// The elevation and extrusion of a planar kind, before its groups give them.
void StartObjectAxes(TDrawSession& s);

// Coordinates in the frame of the output: relative to the block's base point while a block
// definition is recorded (the origin is 0 otherwise, and taking 0 away changes no value).
inline void MakeRelative(TDrawSession& s, std::initializer_list<double TEntityFields::*> xs,
                         std::initializer_list<double TEntityFields::*> ys) {
    for (double TEntityFields::*x : xs)
        s.Run.Entity.*x -= s.OriginX;
    for (double TEntityFields::*y : ys)
        s.Run.Entity.*y -= s.OriginY;
}

// The kinds that know they are complete only at the next group 0: that pair finishes them and is
// dispatched again in state 40. False for every other pair.
inline bool FinishedByKeyword(TDrawSession& s, void (*finish)(TDrawSession&)) {
    if (s.Reader.GroupCode != group::Keyword) return false;
    finish(s);
    s.Run.PairInHand = true;
    s.Run.State = StateEntity;
    return true;
}

// Whether the entity at hand belongs to the space that is shown, counting the entities of the
// ENTITIES section by space on the way. Block definitions keep what is not of paper space.
bool InShownSpace(TDrawSession& s);

// Resolves the entity's colour through its layer or block; false when it is not to be shown. A
// true colour (420) of a shown entity takes the place of its colour number: the nearest of the
// pens, or white when the black background is nearer than any pen.
bool ResolveEntityColour(TDrawSession& s);

// How far a flattened curve of the given size may stray from it: half a pixel of the current
// view in world units (in a block definition too, as the view is fitted before the drawing is
// read). A view with no client area, as a measuring run has, takes a thousandth of the size.
double CurveTolerance(const TDrawSession& s, double size);
// The larger side of the box of the points: the size a curve's tolerance is taken for.
double BoxSize(const TVec2* points, int count);

bool IsGroup(const TDrawSession& s, double code, std::string_view keyword);
