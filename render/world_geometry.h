// Points and boxes in drawing (world) coordinates.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

struct TWorldPoint {
    double X = 0;
    double Y = 0;
};

// The smallest box holding the points added; empty until the first.
struct TWorldBox {
    double Left = std::numeric_limits<double>::infinity();
    double Bottom = std::numeric_limits<double>::infinity();
    double Right = -std::numeric_limits<double>::infinity();
    double Top = -std::numeric_limits<double>::infinity();

    bool Empty() const { return !(Left <= Right && Bottom <= Top); }
    // A point that is not finite (what absurd values give) is left out.
    void Add(TWorldPoint p) {
        if (!std::isfinite(p.X) || !std::isfinite(p.Y)) return;
        Left = std::min(Left, p.X);
        Right = std::max(Right, p.X);
        Bottom = std::min(Bottom, p.Y);
        Top = std::max(Top, p.Y);
    }
};
