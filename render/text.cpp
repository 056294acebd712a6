#include "render/text.h"

#include "render/curve_walker.h"
#include "render/text_encoding.h"
#include "render/turn.h"
#include "store/rounding.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double Centred = 1;
constexpr double Right = 2;
constexpr double Aligned = 3;
constexpr double Middle = 4;
constexpr double Fitted = 5;
constexpr double GridColumns = 10;
constexpr double BaselineRow = 10;
constexpr double RightAngle = 90;
constexpr double HalfTurn = 180;
constexpr double ThreeQuarterTurn = 270;

double Degrees(double radians) {
    return radians * 180 / std::numbers::pi;
}

// Reflects every stroke about the point a text hangs from: backwards along its baseline, upside
// down across it.
class TMirroredOutput final : public TEntityOutput {
  public:
    TMirroredOutput(TEntityOutput& out, TWorldPoint anchor, double cosT, double sinT,
                    bool backwards, bool upsideDown)
        : Out(out), Anchor(anchor), Cos(cosT), Sin(sinT), Backwards(backwards),
          UpsideDown(upsideDown) {}
    void Line(TWorldPoint a, TWorldPoint b, double colour) override {
        Out.Line(Map(a), Map(b), colour);
    }
    void Point(TWorldPoint p, double colour) override { Out.Point(Map(p), colour); }
    void Arc(const TArcShape& arc, double colour) override { Out.Arc(arc, colour); }
    void Polyline(const TWorldPoint* points, std::size_t count, double colour) override {
        Out.Polyline(points, count, colour);
    }
    void FilledPolygon(const TWorldPoint* outline, std::size_t count, double colour) override {
        Out.FilledPolygon(outline, count, colour);
    }
    void Insert(std::string_view block, const TPlacement& placement, double colour) override {
        Out.Insert(block, placement, colour);
    }
    void TextStart(double colour) override { Out.TextStart(colour); }

  private:
    TWorldPoint Map(TWorldPoint p) const {
        double dx = p.X - Anchor.X, dy = p.Y - Anchor.Y;
        double u = dx * Cos + dy * Sin;
        double v = -dx * Sin + dy * Cos;
        if (Backwards) u = -u;
        if (UpsideDown) v = -v;
        return {Anchor.X + u * Cos - v * Sin, Anchor.Y + u * Sin + v * Cos};
    }
    TEntityOutput& Out;
    TWorldPoint Anchor;
    double Cos, Sin;
    bool Backwards, UpsideDown;
};

constexpr int BackwardsBit = 2;
constexpr int UpsideDownBit = 4;
constexpr double MaxOblique = 85;
// A second point this close to the first, in text heights, is the same point.
constexpr double SamePoint = 1e-6;

// How the layout differs from the plain one, with its values made safe.
struct TLayoutStyle {
    double WidthFactor = 1;
    double Slant = 0;
    int Mirror = 0;
    TWorldPoint Anchor;
    const std::uint8_t* Marks = nullptr;
};

int RoundedFlags(double v) {
    double r = RoundHalfAway(v);
    return std::abs(r) < 0x1p30 ? int(r) : 0;
}

// Lays the string out from (x1, y1), towards (x2, y2) when that is given, and draws it.
void PlaceText(TEntityOutput& plain, const TStrokeFont& font, std::string_view text, double height,
               double rotation, double x1, double y1, double x2, double y2, double colour,
               const TLayoutStyle& style) {
    double n = double(text.size());
    if (n == 0) return;
    bool secondPoint = x2 != NoSecondPoint;
    double width = secondPoint ? std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1))
                               : n * std::abs(height);
    if (!secondPoint && style.WidthFactor != 1) width *= style.WidthFactor;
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
    TTurn turn;
    double cosT, sinT;
    turn.Of(theta * DegreesToRadians, cosT, sinT);
    TMirroredOutput mirrored(plain, style.Anchor, cosT, sinT, (style.Mirror & BackwardsBit) != 0,
                             (style.Mirror & UpsideDownBit) != 0);
    TEntityOutput& out = style.Mirror & (BackwardsBit | UpsideDownBit) ? mirrored : plain;
    out.TextStart(colour);
    auto origin = [&](std::size_t i, double& ox, double& oy) {
        ox = x1 + (xe - x1) / n * double(i);
        oy = y1 + (ye - y1) / n * double(i);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        double ox, oy;
        origin(i, ox, oy);
        DrawGlyph(out, font, std::uint8_t(text[i]), ox, oy, w, h, cosT, sinT, style.Slant, colour);
    }
    if (!style.Marks) return;
    // Each run of marked cells gets one line along it.
    for (auto [bit, level] :
         {std::pair{MarkUnderline, UnderlineLevel}, std::pair{MarkOverline, OverlineLevel}}) {
        std::size_t i = 0;
        while (i < text.size()) {
            if (!(style.Marks[i] & bit)) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < text.size() && (style.Marks[j] & bit))
                ++j;
            double v = level * h;
            double u = v * style.Slant;
            double ax, ay, bx, by;
            origin(i, ax, ay);
            origin(j, bx, by);
            out.Line({ax + u * cosT - v * sinT, ay + u * sinT + v * cosT},
                     {bx + u * cosT - v * sinT, by + u * sinT + v * cosT}, colour);
            i = j;
        }
    }
}

} // namespace

void DrawGlyph(TEntityOutput& out, const TStrokeFont& font, std::uint8_t code, double ox, double oy,
               double w, double h, double cosT, double sinT, double slant, double colour) {
    auto place = [&](int q, double& x, double& y) {
        double c = (q - 1) % 10 + 1;
        double r = (q - 1) / 10 + 1;
        double u = c / GridColumns * w;
        double v = (BaselineRow - r) / GridColumns * h;
        if (slant != 0) u += v * slant;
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

void DrawTextEntity(TEntityOutput& out, const TStrokeFont& font, double x1, double y1, double x2,
                    double y2, double justification, double height, double rotation, double colour,
                    std::string_view text, const TTextStyle& textStyle) {
    TLayoutStyle style;
    if (std::isfinite(textStyle.WidthFactor) && textStyle.WidthFactor > 0)
        style.WidthFactor = textStyle.WidthFactor;
    if (std::isfinite(textStyle.Oblique) && textStyle.Oblique != 0)
        style.Slant =
            std::tan(std::clamp(textStyle.Oblique, -MaxOblique, MaxOblique) * DegreesToRadians);
    style.Mirror = RoundedFlags(textStyle.Mirror);
    style.Marks = textStyle.Marks;
    style.Anchor = {x1, y1};
    double j = RoundHalfAway(justification);
    int verticalAlign = RoundedFlags(textStyle.Vertical);
    // A second point on the first spans no baseline: the text hangs from that point, justified
    // about it when it is centred, right-justified or middle.
    bool samePoint =
        x2 != NoSecondPoint &&
        std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)) <= SamePoint * std::abs(height);
    bool vertical = verticalAlign >= 1 && verticalAlign <= 3 && j != Aligned && j != Fitted;
    if (samePoint && !vertical && (j == Centred || j == Right || j == Middle)) {
        vertical = true;
        verticalAlign = j == Middle ? 2 : 0;
    }
    if (vertical) {
        // The second point (the insertion point when there is none) is where the text's baseline,
        // bottom, middle or top meets its left, centre or right; cells are |height| x the width
        // factor.
        TWorldPoint at = x2 != NoSecondPoint ? TWorldPoint{x2, y2} : TWorldPoint{x1, y1};
        double width = double(text.size()) * std::abs(height) * style.WidthFactor;
        double along = j == Centred || j == Middle ? 0.5 : j == Right ? 1 : 0;
        double across = verticalAlign == 0   ? 0
                        : verticalAlign == 1 ? DescenderBottom
                        : verticalAlign == 2 ? CapitalTop / 2
                                             : CapitalTop;
        double t = rotation * DegreesToRadians;
        double c = std::cos(t), s = std::sin(t);
        double du = -along * width, dv = -across * height;
        style.Anchor = at;
        PlaceText(out, font, text, height, rotation, at.X + du * c - dv * s, at.Y + du * s + dv * c,
                  NoSecondPoint, NoSecondPoint, colour, style);
        return;
    }
    if (samePoint) x2 = y2 = NoSecondPoint;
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
    PlaceText(out, font, text, height, rotation, x1, y1, x2, y2, colour, style);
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
