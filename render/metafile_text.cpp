#include "render/metafile_text.h"

#include "render/text.h"

#include <cmath>

namespace {

const TStrokeFont* textFont = nullptr;

// The player lays a text out in cells three quarters of a capital's height wide: the glyphs take
// the same cells, so that centred and right-aligned texts end where it placed them.
constexpr double CellWidth = 0.75;
// Cells farther out than this are left out: their strokes stay within the range of an int.
constexpr double FarthestCell = 32767;

// The glyph strokes, given in a world whose y grows upwards, drawn onto the DC's pixels.
class TDcTextOutput final : public TEntityOutput {
  public:
    explicit TDcTextOutput(HDC dc) : Dc(dc) {}
    void Line(TWorldPoint a, TWorldPoint b, double) override {
        MoveTo(Dc, int(std::lround(a.X)), int(std::lround(-a.Y)));
        LineTo(Dc, int(std::lround(b.X)), int(std::lround(-b.Y)));
    }
    void Point(TWorldPoint, double) override {}
    void Arc(const TArcShape&, double) override {}
    void Polyline(const TWorldPoint*, std::size_t, double) override {}
    void FilledPolygon(const TWorldPoint*, std::size_t, double) override {}
    void Insert(std::string_view, const TPlacement&, double) override {}
    void TextStart(double) override {}

  private:
    HDC Dc;
};

} // namespace

bool PaintMetafileText(HDC dc, const char* text, std::size_t length, double x, double y,
                       double height, double angle) {
    if (!textFont || !textFont->FontLoaded) return false;
    TDcTextOutput out(dc);
    const double w = CellWidth * height, h = height / CapitalTop;
    const double cosT = std::cos(angle), sinT = std::sin(angle);
    for (std::size_t i = 0; i < length; ++i) {
        const double ox = x + w * double(i) * cosT, oy = -y + w * double(i) * sinT;
        if (std::abs(ox) > FarthestCell || std::abs(oy) > FarthestCell) continue;
        DrawGlyph(out, *textFont, std::uint8_t(text[i]), ox, oy, w, h, cosT, sinT, 0, 0);
    }
    return true;
}

void UseMetafileTextFont(const TStrokeFont* font) {
    textFont = font;
}
