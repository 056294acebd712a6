#include "render/text.h"

#include "render/curve_walker.h"
#include "render/turn.h"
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

// The strokes of one character, its cell beginning at (ox, oy), w wide and h high, turned by
// theta degrees; turn keeps theta's cosine and sine for the next glyph.
void DrawGlyph(TEntityOutput& out, const TStrokeFont& font, TTurn& turn, std::uint8_t code,
               double ox, double oy, double w, double h, double theta, double colour) {
    double cosT, sinT;
    turn.Of(theta * DegreesToRadians, cosT, sinT);
    auto place = [&](int q, double& x, double& y) {
        double c = (q - 1) % 10 + 1;
        double r = (q - 1) / 10 + 1;
        double u = c / GridColumns * w;
        double v = (BaselineRow - r) / GridColumns * h;
        x = ox + u * cosT - v * sinT;
        y = oy + u * sinT + v * cosT;
    };
    const std::uint8_t* codes = font.FontGlyphs[code].Codes;
    for (int j = 0; j < GlyphStrokeLimit; ++j) {
        int a = codes[2 * j];
        int b = codes[2 * j + 1];
        if (a == 0) break;
        if (b == 0) continue; // no end point on the grid: the stroke is left out
        TWorldPoint pa, pb;
        place(a, pa.X, pa.Y);
        place(b, pb.X, pb.Y);
        out.Line(pa, pb, colour);
    }
}

// Lays the string out from (x1, y1), towards (x2, y2) when that is given, and draws it.
void PlaceText(TEntityOutput& out, const TStrokeFont& font, std::string_view text, double height,
               double rotation, double x1, double y1, double x2, double y2, double colour) {
    double n = double(text.size());
    if (n == 0) return;
    bool secondPoint = x2 != NoSecondPoint;
    double width = secondPoint ? std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1))
                               : n * std::abs(height);
    if (!font.FontLoaded) return;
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
        xe = x1 + width * std::cos(theta * DegreesToRadians);
        ye = y1 + width * std::sin(theta * DegreesToRadians);
    }
    out.TextStart(colour);
    TTurn turn;
    for (std::size_t i = 0; i < text.size(); ++i) {
        double ox = x1 + (xe - x1) / n * double(i);
        double oy = y1 + (ye - y1) / n * double(i);
        DrawGlyph(out, font, turn, std::uint8_t(text[i]), ox, oy, w, h, theta, colour);
    }
}

} // namespace

void DrawTextEntity(TEntityOutput& out, const TStrokeFont& font, double x1, double y1, double x2,
                    double y2, double justification, double height, double rotation, double colour,
                    std::string_view text) {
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
    PlaceText(out, font, text, height, rotation, x1, y1, x2, y2, colour);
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
