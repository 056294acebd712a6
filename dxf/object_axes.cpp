#include "dxf/object_axes.h"

#include "render/curve_walker.h"

#include <cmath>

namespace {

constexpr double HalfTurn = 180;

// The world x and y of the object axes, with the angle of the x axis (exact on the world axes)
// and whether the plane is seen from below (its axes mirrored).
struct TSeenAxes {
    TVec2 X, Y;
    double XLength = 1, YLength = 1;
    double Angle = 0; // degrees
    bool Mirrored = false;
};

TSeenAxes Seen(const TObjectAxes& axes) {
    TSeenAxes v;
    v.X = {axes.AxisX.X, axes.AxisX.Y};
    v.Y = {axes.AxisY.X, axes.AxisY.Y};
    v.XLength = std::hypot(v.X.X, v.X.Y);
    v.YLength = std::hypot(v.Y.X, v.Y.Y);
    if (v.X.Y == 0)
        v.Angle = v.X.X < 0 ? HalfTurn : 0;
    else if (v.X.X == 0)
        v.Angle = v.X.Y < 0 ? -90 : 90;
    else
        v.Angle = std::atan2(v.X.Y, v.X.X) / DegreesToRadians;
    v.Mirrored = v.X.X * v.Y.Y - v.X.Y * v.Y.X < 0;
    return v;
}

double OneTurn(double a) {
    if (a < 0) a += FullTurn;
    if (a >= FullTurn) a -= FullTurn;
    return a;
}

} // namespace

TObjectAxes EntityAxes(const TEntityFields& e) {
    TObjectAxes axes;
    AxesOfExtrusion({e.ExtrusionX, e.ExtrusionY, e.ExtrusionZ}, axes);
    return axes;
}

TWorldPoint ObjectToWorld(const TObjectAxes& axes, double x, double y, double z) {
    if (IsWorld(axes)) return {x, y};
    TVec2 w = ToWorld(axes, x, y, z);
    return {w.X, w.Y};
}

TArcShape ArcToWorld(const TObjectAxes& axes, const TArcShape& arc, double z) {
    if (IsWorld(axes)) return arc;
    const TSeenAxes v = Seen(axes);
    TArcShape w = arc;
    w.Centre = ObjectToWorld(axes, arc.Centre.X, arc.Centre.Y, z);
    w.RX = arc.RX * v.XLength;
    w.RY = arc.RY * v.YLength;
    const bool whole = arc.End - arc.Start == FullTurn;
    const bool round = std::abs(v.XLength - 1) < 1e-12 && std::abs(v.YLength - 1) < 1e-12;
    if (round) {
        // A circle's arc seen through axes turned by a and maybe mirrored: the point at angle t
        // shows at a + t, or at a - t, which runs the arc the other way.
        w.Rotation = arc.Rotation;
        if (whole) return w;
        if (v.Mirrored) {
            w.Start = OneTurn(v.Angle - arc.End);
            w.End = OneTurn(v.Angle - arc.Start);
        } else {
            w.Start = OneTurn(v.Angle + arc.Start);
            w.End = OneTurn(v.Angle + arc.End);
        }
        return w;
    }
    // A tilted plane: an ellipse along the seen x axis, its parameter running backwards when the
    // plane is seen from below.
    w.Rotation = arc.Rotation + v.Angle;
    if (v.Mirrored && !whole) {
        w.Start = -arc.End;
        w.End = -arc.Start;
    }
    return w;
}

TPlacement PlacementToWorld(const TObjectAxes& axes, const TPlacement& p, double z) {
    if (IsWorld(axes)) return p;
    const TSeenAxes v = Seen(axes);
    TPlacement w = p;
    const TWorldPoint at = ObjectToWorld(axes, p.X, p.Y, z);
    w.X = at.X;
    w.Y = at.Y;
    w.XScale = p.XScale * v.XLength;
    w.YScale = p.YScale * v.YLength;
    w.ColumnSpacing = p.ColumnSpacing * v.XLength;
    w.RowSpacing = p.RowSpacing * v.YLength;
    if (v.Mirrored) {
        // Axes at angle a, mirrored, after a turn by r: the turn a - 180 - r of the block's x
        // mirrored.
        w.Rotation = v.Angle - HalfTurn - p.Rotation;
        w.XScale = -w.XScale;
        w.ColumnSpacing = -w.ColumnSpacing;
    } else {
        w.Rotation = v.Angle + p.Rotation;
    }
    return w;
}
