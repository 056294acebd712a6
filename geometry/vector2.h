// A point or direction in the plane, in doubles: what every geometry routine takes and gives.
#pragma once

struct TVec2 {
    double X = 0;
    double Y = 0;
};

inline TVec2 operator+(TVec2 a, TVec2 b) {
    return {a.X + b.X, a.Y + b.Y};
}
inline TVec2 operator-(TVec2 a, TVec2 b) {
    return {a.X - b.X, a.Y - b.Y};
}
inline TVec2 operator*(double k, TVec2 a) {
    return {k * a.X, k * a.Y};
}
