// B-splines (NURBS) as DXF SPLINE defines them, and splines given by fit points only, as chords
// within a tolerance. The caller owns one TSplineData (about 360 KB), fills it entity by entity
// and reuses it: nothing is allocated.
#pragma once

#include "geometry/vector2.h"

#include <type_traits>

constexpr int MaxSplineDegree = 11;
constexpr int MaxSplinePoints = 4096; // control points, and fit points, that one spline may have
constexpr int MaxSplineKnots = MaxSplinePoints + 2 * MaxSplineDegree + 1;
// No spline is cut into more chords than this, whatever the tolerance.
constexpr int MaxSplineChords = 16384;

// What FlattenSpline drew.
enum class TSplineDrawn {
    Curve,          // the B-spline, through the file's knots or (none given) uniform ones
    FitCurve,       // the cubic through the fit points
    ControlPolygon, // the fallback: the control points joined in order (those that are finite)
    FitPolygon,     // the fallback without control points: the fit points joined in order
    Nothing,        // no point at all
};

struct TSplineData {
    int Degree = 3;        // group 71
    bool Closed = false;   // group 70, bit 1
    bool Periodic = false; // group 70, bit 2
    bool HasStartTangent = false, HasEndTangent = false;
    TVec2 StartTangent, EndTangent; // groups 12 and 13: directions, of any length
    int ControlCount = 0, WeightCount = 0, KnotCount = 0, FitCount = 0;
    // Set when the file offered more points or knots than fit: the spline then takes a fallback,
    // drawing the points held, and the caller may continue the polygon with those that followed.
    bool Overflow = false;

    // Forget the last spline: counts and flags back to their defaults, the arrays left as they are.
    void Clear();
    bool AddControl(TVec2 p); // groups 10 and 20; false (and Overflow) past the capacity
    bool AddWeight(double w); // group 41
    bool AddKnot(double u);   // group 40
    bool AddFit(TVec2 p);     // groups 11 and 21

    TVec2 Control[MaxSplinePoints + MaxSplineDegree]; // room to wrap a closed spline round
    double Weights[MaxSplinePoints + MaxSplineDegree];
    double Knots[MaxSplineKnots];
    TVec2 Fit[MaxSplinePoints + 1];
    // Working space: chords per span, and the fit-point interpolation's points and tangents.
    double Scratch[MaxSplinePoints + 1];
    TVec2 FitPoints[MaxSplinePoints + 1];
    TVec2 Tangents[MaxSplinePoints + 1];
};

using TPointSink = void (*)(void* context, TVec2 p);

// The curve of the data, its first point first, each chord straying no more than tolerance from
// it (an estimate for rational splines: the polynomial bound widened by the square of the ratio
// of the largest to the smallest weight), at most MaxSplineChords chords.
// - With control points: Curve when the degree is 1 to MaxSplineDegree, there are at least
//   degree + 1 control points, all finite, the weights are none or one per point, all positive
//   and finite, and the knots are exactly control points + degree + 1, finite and in order, with
//   a span of positive length. With no knots at all, uniform ones are made: clamped at both ends,
//   or for a closed or periodic spline wrapped round by repeating the first degree points.
//   Anything else, or Overflow, draws ControlPolygon.
// - With no control points: FitCurve through two or more fit points (all finite, Overflow not
//   set): a twice continuous cubic, parametrised by chord length, with the given end tangents,
//   natural ends without them, closed with matching tangents when Closed. Otherwise FitPolygon.
// - Nothing when there is neither.
// Fit splines are cubic whatever their degree. The data's working space is used, and with no
// knots its knot array (and past the control points, for wrapping); the counts and the points
// and knots that the file gave are left as they were.
TSplineDrawn FlattenSplineTo(TSplineData& spline, double tolerance, TPointSink sink, void* context);

// The same, calling vertex(TVec2) for each point.
template <typename TVertex>
TSplineDrawn FlattenSpline(TSplineData& spline, double tolerance, TVertex&& vertex) {
    using TFunctor = std::remove_reference_t<TVertex>;
    return FlattenSplineTo(
        spline, tolerance, [](void* c, TVec2 p) { (*static_cast<TFunctor*>(c))(p); },
        const_cast<void*>(static_cast<const void*>(&vertex)));
}
