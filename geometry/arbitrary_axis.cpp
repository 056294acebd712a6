/*
 * Turns an extrusion direction into three perpendicular unit axes and maps object points through
 * them to world x and y, dropping the height. The axes start as the world's own, so a rejected
 * direction still leaves usable ones.
 */
#include "geometry/arbitrary_axis.h"

#include <cmath>

namespace {

// Below this in both x and y, the normal is taken as near the world's z axis.
constexpr double NearZ = 1.0 / 64;

TVec3 Cross(TVec3 a, TVec3 b) {
    return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}

double Length(TVec3 v) {
    return std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
}

TVec3 Scaled(TVec3 v, double k) {
    return {v.X * k, v.Y * k, v.Z * k};
}

} // namespace

bool AxesOfExtrusion(TVec3 extrusion, TObjectAxes& axes) {
    axes = TObjectAxes();
    const double length = Length(extrusion);
    if (!(length > 0) || !std::isfinite(length)) return false;
    const TVec3 n = Scaled(extrusion, 1 / length);
    const TVec3 worldY{0, 1, 0}, worldZ{0, 0, 1};
    // The world axis crossed with n is never nearly parallel to it, so the division below is not
    // by zero. For n = (0, 0, -1) this gives (-1, 0, 0): x is mirrored.
    TVec3 ax = std::abs(n.X) < NearZ && std::abs(n.Y) < NearZ ? Cross(worldY, n) : Cross(worldZ, n);
    ax = Scaled(ax, 1 / Length(ax));
    TVec3 ay = Cross(n, ax);
    ay = Scaled(ay, 1 / Length(ay));
    axes = {ax, ay, n};
    return true;
}

bool IsWorld(const TObjectAxes& axes) {
    return axes.Normal.X == 0 && axes.Normal.Y == 0 && axes.Normal.Z == 1;
}

TVec2 ToWorld(const TObjectAxes& axes, double x, double y, double z) {
    return {x * axes.AxisX.X + y * axes.AxisY.X + z * axes.Normal.X,
            x * axes.AxisX.Y + y * axes.AxisY.Y + z * axes.Normal.Y};
}
