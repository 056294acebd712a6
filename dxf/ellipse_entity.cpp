// ELLIPSE: its centre (10, 20) and the end of its major axis from the centre (11, 21, 31) in world
// coordinates; the minor axis is the major one times the ratio (40), turned a quarter turn about
// the extrusion (210, 220, 230), so a mirrored ellipse runs clockwise as seen from above. Drawn
// from parameter 41 to 42, as seen from above, when the next group 0 comes.
#include "dxf/entity_fields.h"
#include "dxf/interpreter_states.h"
#include "dxf/object_axes.h"
#include "geometry/ellipse_flatten.h"

#include <cmath>

namespace {

using E = TEntityFields;

constexpr TGroupField EllipseGroups[] = {{10, &E::X1},
                                         {20, &E::Y1},
                                         {11, &E::X2},
                                         {21, &E::Y2},
                                         {31, &E::MajorZ},
                                         {40, &E::Ratio},
                                         {41, &E::StartParameter},
                                         {42, &E::EndParameter},
                                         {62, &E::Colour},
                                         {210, &E::ExtrusionX},
                                         {220, &E::ExtrusionY},
                                         {230, &E::ExtrusionZ}};

constexpr double WholeTurnSlack = 1e-9; // radians

double Length(const TVec3& v) {
    return std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
}

void DrawEllipse(TDrawSession& s) {
    E& e = s.Run.Entity;
    if (!AllSet(e, {&E::X1, &E::Y1, &E::X2, &E::Y2})) return;
    MakeRelative(s, {&E::X1}, {&E::Y1});
    if (!ResolveEntityColour(s)) return;
    const TVec3 n = EntityAxes(e).Normal;
    const TVec3 major{e.X2, e.Y2, e.MajorZ};
    const double ratio = std::fabs(e.Ratio);
    const TVec3 minor{ratio * (n.Y * major.Z - n.Z * major.Y),
                      ratio * (n.Z * major.X - n.X * major.Z),
                      ratio * (n.X * major.Y - n.Y * major.X)};
    // The parameter steps as on a circle of the larger semi-axis, as the flattening does for an
    // ellipse of the plane: seen from above no chord strays further than on the ellipse itself.
    const double largest = std::fmax(Length(major), Length(minor));
    if (!std::isfinite(e.X1) || !std::isfinite(e.Y1) || !std::isfinite(largest)) return;
    // Parameters a whole turn apart, as files write them rounded (0 and 6.28318530718), give the
    // whole ellipse, not a sliver of the rounding.
    double end = e.EndParameter;
    if (std::fabs(std::remainder(end - e.StartParameter, FullTurnRadians)) < WholeTurnSlack)
        end = e.StartParameter;
    TWorldPoint* points = s.CurvePoints;
    std::size_t count = 0;
    const bool drawn = FlattenEllipse({0, 0}, {largest, 0}, 1, e.StartParameter, end,
                                      CurveTolerance(s, largest), [&](TVec2 p) {
                                          const double c = p.X / largest, si = p.Y / largest;
                                          if (count <= MaxCurveChords)
                                              points[count++] = {e.X1 + c * major.X + si * minor.X,
                                                                 e.Y1 + c * major.Y + si * minor.Y};
                                      });
    if (drawn) s.Out->Polyline(points, count, e.Colour);
}

} // namespace

void StartEllipse(TDrawSession& s) {
    E& e = s.Run.Entity;
    e.X1 = e.Y1 = e.X2 = e.Y2 = Unset;
    e.MajorZ = e.StartParameter = e.EndParameter = 0;
    e.Ratio = 1;
    StartAnyEntity(s);
    StartObjectAxes(s);
    s.Run.State = StateEllipse;
}

void EllipseEntity(TDrawSession& s) {
    if (s.Reader.GroupCode != group::Keyword) {
        Collect(s, EllipseGroups);
        return;
    }
    DrawEllipse(s);
    s.Run.PairInHand = true;
    s.Run.State = StateEntity;
}
