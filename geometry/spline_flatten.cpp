#include "geometry/spline_flatten.h"

#include <algorithm>
#include <cmath>

namespace {

bool Finite(TVec2 p) {
    return std::isfinite(p.X) && std::isfinite(p.Y);
}

double Length(TVec2 p) {
    return std::hypot(p.X, p.Y);
}

// The chords that keep a curve whose second derivative is at most bound within tolerance over a
// parameter interval of the given length: a chord over h strays at most h^2 bound / 8. Kept in
// double: the caller caps the sum.
double ChordsFor(double length, double bound, double tolerance) {
    if (!(bound > 0)) return 1; // straight
    if (!(tolerance > 0)) return MaxSplineChords;
    const double chords = std::ceil(length * std::sqrt(bound / (8 * tolerance)));
    return chords >= 1 ? chords : MaxSplineChords; // NaN from infinite bounds: the cap
}

// Scales the chord counts so that their sum stays within MaxSplineChords, each at least 1.
void CapChords(double* chords, int count) {
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        if (!(chords[i] < MaxSplineChords)) chords[i] = MaxSplineChords; // NaN and infinity too
        sum += chords[i];
    }
    if (sum <= MaxSplineChords) return;
    const double scale = (MaxSplineChords - count) / sum;
    for (int i = 0; i < count; ++i)
        chords[i] = std::floor(chords[i] * scale) + 1;
}

TSplineDrawn Polygon(const TVec2* points, int count, TSplineDrawn kind, TPointSink sink,
                     void* context) {
    bool any = false;
    for (int i = 0; i < count; ++i) {
        if (!Finite(points[i])) continue;
        sink(context, points[i]);
        any = true;
    }
    return any ? kind : TSplineDrawn::Nothing;
}

struct THomogeneous {
    double X, Y, W;
};

// The point of parameter u in the knot span [U[span], U[span + 1]), by de Boor's algorithm on
// homogeneous points.
TVec2 Evaluate(const TVec2* P, const double* weights, const double* U, int p, int span, double u) {
    THomogeneous d[MaxSplineDegree + 1];
    for (int j = 0; j <= p; ++j) {
        const int k = span - p + j;
        const double w = weights ? weights[k] : 1;
        d[j] = {P[k].X * w, P[k].Y * w, w};
    }
    for (int r = 1; r <= p; ++r) {
        for (int j = p; j >= r; --j) {
            const double left = U[j + span - p];
            const double a = (u - left) / (U[j + 1 + span - r] - left);
            d[j] = {(1 - a) * d[j - 1].X + a * d[j].X, (1 - a) * d[j - 1].Y + a * d[j].Y,
                    (1 - a) * d[j - 1].W + a * d[j].W};
        }
    }
    return {d[p].X / d[p].W, d[p].Y / d[p].W};
}

// A bound on the size of the second derivative over the span, from the control points of the
// derivatives (the curve lies in their hull); for rational curves widened by the weights' spread.
double SecondDerivativeBound(const TVec2* P, const double* weights, const double* U, int p,
                             int span) {
    if (p < 2) return 0;
    TVec2 q[MaxSplineDegree];
    for (int j = span - p; j <= span - 1; ++j) {
        const double du = U[j + p + 1] - U[j + 1];
        q[j - (span - p)] = du > 0 ? (p / du) * (P[j + 1] - P[j]) : TVec2{};
    }
    double bound = 0;
    for (int j = span - p; j <= span - 2; ++j) {
        const double du = U[j + p + 1] - U[j + 2];
        if (!(du > 0)) continue;
        const TVec2 r = ((p - 1) / du) * (q[j + 1 - (span - p)] - q[j - (span - p)]);
        bound = std::max(bound, Length(r));
    }
    if (weights) {
        double lo = weights[span - p], hi = lo;
        for (int j = span - p; j <= span; ++j) {
            lo = std::min(lo, weights[j]);
            hi = std::max(hi, weights[j]);
        }
        bound *= (hi / lo) * (hi / lo);
    }
    return bound;
}

TSplineDrawn FlattenControlPoints(TSplineData& s, double tolerance, TPointSink sink,
                                  void* context) {
    auto fallback = [&] {
        return Polygon(s.Control, s.ControlCount, TSplineDrawn::ControlPolygon, sink, context);
    };
    const int p = s.Degree;
    int n = s.ControlCount;
    if (s.Overflow || p < 1 || p > MaxSplineDegree || n < p + 1) return fallback();
    for (int i = 0; i < n; ++i)
        if (!Finite(s.Control[i])) return fallback();
    const double* weights = nullptr;
    if (s.WeightCount != 0) {
        if (s.WeightCount != n) return fallback();
        for (int i = 0; i < n; ++i)
            if (!(s.Weights[i] > 0) || !std::isfinite(s.Weights[i])) return fallback();
        weights = s.Weights;
    }
    double* U = s.Knots;
    if (s.KnotCount == 0) {
        if (s.Closed || s.Periodic) {
            // Uniform and unclamped over the points followed by the first degree of them again:
            // the curve closes with all its smoothness.
            for (int i = 0; i < p; ++i) {
                s.Control[n + i] = s.Control[i];
                if (weights) s.Weights[n + i] = s.Weights[i];
            }
            n += p;
            for (int i = 0; i <= n + p; ++i)
                U[i] = i;
        } else {
            for (int i = 0; i <= n + p; ++i)
                U[i] = std::clamp(i - p, 0, n - p);
        }
    } else {
        if (s.KnotCount != n + p + 1) return fallback();
        for (int i = 0; i < s.KnotCount; ++i)
            if (!std::isfinite(U[i]) || (i > 0 && U[i] < U[i - 1])) return fallback();
        if (!(U[p] < U[n])) return fallback();
    }

    // The spans of the curve's domain [U[p], U[n]]; an empty one gets no chord.
    const int spans = n - p;
    double* chords = s.Scratch;
    for (int i = p; i < n; ++i) {
        const double h = U[i + 1] - U[i];
        chords[i - p] =
            h > 0 ? ChordsFor(h, SecondDerivativeBound(s.Control, weights, U, p, i), tolerance) : 0;
    }
    CapChords(chords, spans);
    bool first = true;
    for (int i = p; i < n; ++i) {
        const double h = U[i + 1] - U[i];
        if (!(h > 0)) continue;
        if (first) {
            sink(context, Evaluate(s.Control, weights, U, p, i, U[i]));
            first = false;
        }
        const int count = int(chords[i - p]);
        for (int k = 1; k <= count; ++k) {
            const double u = k == count ? U[i + 1] : U[i] + h * k / count;
            sink(context, Evaluate(s.Control, weights, U, p, i, u));
        }
    }
    return TSplineDrawn::Curve;
}

// The unit direction of a tangent, or false for one of no length.
bool UnitTangent(TVec2 t, TVec2& unit) {
    const double length = Length(t);
    if (!(length > 0) || !std::isfinite(length)) return false;
    unit = (1 / length) * t;
    return true;
}

TSplineDrawn FlattenFitPoints(TSplineData& s, double tolerance, TPointSink sink, void* context) {
    auto fallback = [&] {
        return Polygon(s.Fit, s.FitCount, TSplineDrawn::FitPolygon, sink, context);
    };
    if (s.Overflow || s.FitCount < 2) return fallback();
    TVec2* P = s.FitPoints;
    int m = 0;
    for (int i = 0; i < s.FitCount; ++i) {
        if (!Finite(s.Fit[i])) return fallback();
        if (m == 0 || Length(s.Fit[i] - P[m - 1]) > 0) P[m++] = s.Fit[i]; // repeats say nothing
    }
    if (s.Closed && m > 2 && Length(P[m - 1] - P[0]) > 0) P[m++] = P[0];
    if (m < 2) return fallback();
    for (int i = 0; i + 1 < m; ++i)
        if (!std::isfinite(Length(P[i + 1] - P[i]))) return fallback();

    TVec2 startT, endT;
    bool clampStart = s.HasStartTangent && UnitTangent(s.StartTangent, startT);
    bool clampEnd = s.HasEndTangent && UnitTangent(s.EndTangent, endT);
    if (s.Closed && m > 3 && Length(P[m - 1] - P[0]) == 0 && !clampStart && !clampEnd &&
        UnitTangent(P[1] - P[m - 2], startT)) {
        endT = startT; // through the joint smoothly
        clampStart = clampEnd = true;
    }

    // The tangents D of a twice continuous cubic through P, parameters spaced by chord length:
    // a tridiagonal system, solved forwards (c' in Scratch, d' in Tangents) and back.
    double* c = s.Scratch;
    TVec2* D = s.Tangents;
    auto h = [&](int i) { return Length(P[i + 1] - P[i]); };
    if (clampStart) {
        c[0] = 0;
        D[0] = startT;
    } else {
        c[0] = 0.5;
        D[0] = (1.5 / h(0)) * (P[1] - P[0]);
    }
    for (int i = 1; i < m; ++i) {
        double a, b, ci;
        TVec2 d;
        if (i == m - 1) {
            ci = 0;
            if (clampEnd) {
                a = 0, b = 1, d = endT;
            } else {
                a = 1, b = 2, d = (3 / h(m - 2)) * (P[m - 1] - P[m - 2]);
            }
        } else {
            const double h0 = h(i - 1), h1 = h(i);
            a = h1, b = 2 * (h0 + h1), ci = h0;
            d = 3 * (h1 / h0) * (P[i] - P[i - 1]) + (3 * h0 / h1) * (P[i + 1] - P[i]);
        }
        const double denominator = b - a * c[i - 1];
        c[i] = ci / denominator;
        D[i] = (1 / denominator) * (d - a * D[i - 1]);
    }
    for (int i = m - 2; i >= 0; --i)
        D[i] = D[i] - c[i] * D[i + 1];

    // Each piece as a cubic Bezier; its second derivative is at most 6 times its control
    // polygon's larger second difference.
    double* chords = s.Scratch;
    auto bezier = [&](int i, TVec2 b[4]) {
        const double hi = h(i);
        b[0] = P[i];
        b[1] = P[i] + (hi / 3) * D[i];
        b[2] = P[i + 1] - (hi / 3) * D[i + 1];
        b[3] = P[i + 1];
    };
    for (int i = 0; i + 1 < m; ++i) {
        TVec2 b[4];
        bezier(i, b);
        const double bound =
            6 * std::max(Length(b[0] - 2 * b[1] + b[2]), Length(b[1] - 2 * b[2] + b[3]));
        chords[i] = ChordsFor(1, bound, tolerance);
    }
    CapChords(chords, m - 1);
    sink(context, P[0]);
    for (int i = 0; i + 1 < m; ++i) {
        TVec2 b[4];
        bezier(i, b);
        const int count = int(chords[i]);
        for (int k = 1; k < count; ++k) {
            const double t = double(k) / count, u = 1 - t;
            sink(context, (u * u * u) * b[0] + (3 * u * u * t) * b[1] + (3 * u * t * t) * b[2] +
                              (t * t * t) * b[3]);
        }
        sink(context, P[i + 1]);
    }
    return TSplineDrawn::FitCurve;
}

} // namespace

void TSplineData::Clear() {
    Degree = 3;
    Closed = Periodic = false;
    HasStartTangent = HasEndTangent = false;
    StartTangent = EndTangent = TVec2{};
    ControlCount = WeightCount = KnotCount = FitCount = 0;
    Overflow = false;
}

bool TSplineData::AddControl(TVec2 p) {
    if (ControlCount >= MaxSplinePoints) return !(Overflow = true);
    Control[ControlCount++] = p;
    return true;
}

bool TSplineData::AddWeight(double w) {
    if (WeightCount >= MaxSplinePoints) return !(Overflow = true);
    Weights[WeightCount++] = w;
    return true;
}

bool TSplineData::AddKnot(double u) {
    if (KnotCount >= MaxSplinePoints + MaxSplineDegree + 1) return !(Overflow = true);
    Knots[KnotCount++] = u;
    return true;
}

bool TSplineData::AddFit(TVec2 p) {
    if (FitCount >= MaxSplinePoints) return !(Overflow = true);
    Fit[FitCount++] = p;
    return true;
}

TSplineDrawn FlattenSplineTo(TSplineData& spline, double tolerance, TPointSink sink,
                             void* context) {
    if (spline.ControlCount > 0) return FlattenControlPoints(spline, tolerance, sink, context);
    if (spline.FitCount > 0) return FlattenFitPoints(spline, tolerance, sink, context);
    return TSplineDrawn::Nothing;
}
