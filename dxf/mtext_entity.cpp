// MTEXT: its text in groups 3 and then 1, finished at the next group 0 like TEXT.
#include "dxf/entity_fields.h"
#include "dxf/interpreter_states.h"
#include "dxf/object_axes.h"
#include "dxf/plane_output.h"
#include "render/curve_walker.h"
#include "render/mtext.h"

#include <cmath>

namespace {

using E = TEntityFields;

constexpr TGroupField MTextGroups[] = {
    {10, &E::X1},           {20, &E::Y1},           {11, &E::X2},
    {21, &E::Y2},           {40, &E::TextHeight},   {41, &E::MTextWidth},
    {44, &E::MTextSpacing}, {50, &E::TextRotation}, {71, &E::MTextAttachment},
    {72, &E::TextJustify},  {62, &E::Colour},       {210, &E::ExtrusionX},
    {220, &E::ExtrusionY},  {230, &E::ExtrusionZ}};

// The plane of an MTEXT with an extrusion: its lines run along the direction (11, 21, or the
// rotation from the world's x axis, as the programs that write it without 11 mean it), both in
// world coordinates and taken into the plane; the text's up is the extrusion crossed with it.
// Seen from below (an extrusion of 0, 0, -1) the text shows mirrored.
bool TextPlane(const E& e, double rotation, TWorldPoint& ex, TWorldPoint& ey) {
    const TObjectAxes axes = EntityAxes(e);
    if (IsWorld(axes)) return false;
    const TVec3 n = axes.Normal;
    TVec3 x;
    if (IsSet(e.X2) && IsSet(e.Y2) && (e.X2 != 0 || e.Y2 != 0)) {
        // In the plane: what is left of the direction once its part along the normal is taken.
        const double along = e.X2 * n.X + e.Y2 * n.Y;
        x = {e.X2 - along * n.X, e.Y2 - along * n.Y, -along * n.Z};
    } else {
        const double c = std::cos(rotation), s = std::sin(rotation);
        const double along = c * n.X + s * n.Y;
        x = {c - along * n.X, s - along * n.Y, -along * n.Z};
    }
    const double length = std::sqrt(x.X * x.X + x.Y * x.Y + x.Z * x.Z);
    if (!(length > 0) || !std::isfinite(length)) return false;
    x = {x.X / length, x.Y / length, x.Z / length};
    ex = {x.X, x.Y};
    ey = {n.Y * x.Z - n.Z * x.Y, n.Z * x.X - n.X * x.Z};
    return true;
}

void FinishMText(TDrawSession& s) {
    E& e = s.Run.Entity;
    if (!IsSet(e.X1) || !IsSet(e.Y1)) e.X1 = e.Y1 = 0;
    MakeRelative(s, {&E::X1}, {&E::Y1});
    if (!ResolveEntityColour(s)) return;
    // The direction vector, when there is one, wins over the rotation. The rotation is read in
    // degrees, as the programs that write it write it (and as every other angle of DXF is).
    double direction = e.TextRotation * DegreesToRadians;
    if (IsSet(e.X2) && IsSet(e.Y2) && (e.X2 != 0 || e.Y2 != 0)) direction = std::atan2(e.Y2, e.X2);
    TMTextShape shape{{e.X1, e.Y1}, e.TextHeight,      e.MTextWidth, e.MTextSpacing,
                      direction,    e.MTextAttachment, e.Colour,     e.TextJustify};
    TWorldPoint ex, ey;
    if (TextPlane(e, e.TextRotation * DegreesToRadians, ex, ey)) {
        // Laid out at the origin along x, then placed in its plane.
        TPlaneOutput plane(*s.Out, shape.Insertion, ex, ey);
        shape.Insertion = {0, 0};
        shape.Direction = 0;
        DrawMTextEntity(plane, s.Font, s.Decoder, shape, s.Run.MText.View());
        return;
    }
    DrawMTextEntity(*s.Out, s.Font, s.Decoder, shape, s.Run.MText.View());
}

} // namespace

void StartMText(TDrawSession& s) {
    E& e = s.Run.Entity;
    e.X1 = e.Y1 = e.X2 = e.Y2 = Unset;
    e.TextHeight = s.Run.TextSize;
    e.TextRotation = 0;
    e.MTextWidth = 0;
    e.MTextSpacing = 1;
    e.MTextAttachment = 1;
    e.TextJustify = 1; // the drawing direction
    s.Run.MText.Clear();
    StartAnyEntity(s);
    StartObjectAxes(s);
    s.Run.State = StateMText;
}

void MTextEntity(TDrawSession& s) {
    if (FinishedByKeyword(s, FinishMText)) return;
    if (s.Reader.GroupCode == group::Text || s.Reader.GroupCode == group::CodePage) {
        s.Run.MText.Append(s.Reader.RawLine.View());
    } else {
        Collect(s, MTextGroups);
    }
}
