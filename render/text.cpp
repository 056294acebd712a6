#include "render/text.h"

#include "render/primitives.h"
#include "store/rounding.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double Centred = 1;
constexpr double Middle = 4;
constexpr double GridColumns = 10;
constexpr double BaselineRow = 10;
constexpr double RightAngle = 90;
constexpr double HalfTurn = 180;
constexpr double ThreeQuarterTurn = 270;

double Degrees(double radians) {
    return radians * 180 / std::numbers::pi;
}

} // namespace

void DrawTextEntity(TRenderState& s, double x1, double y1, double x2, double y2,
                    double justification, double height, double rotation, double colour,
                    std::string_view text, bool storeStrokes, bool drawStrokes) {
    double j = RoundHalfAway(justification);
    // Centred and middle texts take their second point as the middle of the text; without one
    // they are laid out as a text without a second point.
    if ((j == Centred || j == Middle) && x2 != NoSecondPoint) {
        x2 = x1 + 2 * (x2 - x1);
        y2 = y1 + 2 * (y2 - y1);
        if (j == Middle) {
            // The doubled point is the corner of the text's box across from the start; turn it
            // about the start, clockwise, onto the baseline, keeping its distance.
            double dx = x2 - x1;
            double dy = y2 - y1;
            double lengthSquared = dx * dx + dy * dy;
            if (lengthSquared != 0) {
                double r = std::sqrt(std::abs(lengthSquared - height * height));
                double alpha =
                    r == 0 ? std::copysign(std::numbers::pi / 2, height) : std::atan(height / r);
                x2 = x1 + dx * std::cos(alpha) + dy * std::sin(alpha);
                y2 = y1 - dx * std::sin(alpha) + dy * std::cos(alpha);
            }
        }
    }
    PlaceText(s, text, height, rotation, x1, y1, x2, y2, colour, storeStrokes, drawStrokes);
}

void PlaceText(TRenderState& s, std::string_view text, double height, double rotation, double x1,
               double y1, double x2, double y2, double colour, bool storeStrokes,
               bool drawStrokes) {
    double n = double(text.size());
    if (n == 0) return;
    bool secondPoint = x2 != NoSecondPoint;
    double width = secondPoint ? std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1))
                               : n * std::abs(height);
    if (!s.FontLoaded) return;
    if (!(width > 0)) return;
    double w = width / n;
    double h = height == 0 ? w : height;
    double theta, xe, ye;
    if (secondPoint) {
        theta = BaselineAngle(x1, y1, x2, y2, width);
        xe = x2;
        ye = y2;
    } else {
        theta = rotation;
        xe = x1 + width * std::cos(theta * s.DegToRad);
        ye = y1 + width * std::sin(theta * s.DegToRad);
    }
    SelectColourPen(*s.Window, s.ToMetafile, colour);
    for (std::size_t i = 0; i < text.size(); ++i) {
        double ox = x1 + (xe - x1) / n * double(i);
        double oy = y1 + (ye - y1) / n * double(i);
        DrawGlyph(s, std::uint8_t(text[i]), ox, oy, w, h, theta, colour, storeStrokes, drawStrokes);
    }
}

double BaselineAngle(double x1, double y1, double x2, double y2, double length) {
    double sine = (y1 - y2) / length;
    double cosine = (x2 - x1) / length;
    double a;
    if (cosine == 0)
        a = sine > 0 ? RightAngle : ThreeQuarterTurn;
    else
        a = Degrees(std::atan(sine / cosine)) + (cosine < 0 ? HalfTurn : 0);
    return -a;
}

void DrawGlyph(TRenderState& s, std::uint8_t code, double ox, double oy, double w, double h,
               double theta, double colour, bool storeStrokes, bool drawStrokes) {
    double cosT, sinT;
    s.GlyphTurn.Of(theta * s.DegToRad, cosT, sinT);
    auto place = [&](int q, double& x, double& y) {
        double c = (q - 1) % 10 + 1;
        double r = (q - 1) / 10 + 1;
        double u = c / GridColumns * w;
        double v = (BaselineRow - r) / GridColumns * h;
        x = ox + u * cosT - v * sinT;
        y = oy + u * sinT + v * cosT;
    };
    const std::uint8_t* codes = s.FontGlyphs[code].Codes;
    for (int j = 0; j < GlyphStrokeLimit; ++j) {
        int a = codes[2 * j];
        int b = codes[2 * j + 1];
        if (a == 0) break;
        if (b == 0) continue; // no end point on the grid: the stroke is left out
        double xa, ya, xb, yb;
        place(a, xa, ya);
        place(b, xb, yb);
        if (storeStrokes) StoreLine(s, xa, ya, xb, yb, colour);
        if (drawStrokes) DrawLine(s, xa, ya, xb, yb, colour);
    }
}
