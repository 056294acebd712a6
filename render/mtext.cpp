#include "render/mtext.h"

#include "render/curve_walker.h"
#include "render/output_targets.h"
#include "render/text.h"
#include "store/rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// Braces nested deeper than this still count, but share the innermost format.
constexpr int FormatDepth = 32;
// Items one line holds; a line without a blank that grows past it is broken there.
constexpr int LineItems = 512;
// Characters of each half of a stacked fraction; the rest are dropped.
constexpr int StackLimit = 32;
// How far a \H may take the height from the entity's, either way.
constexpr double HeightRange = 1000;
constexpr double MaxWidthFactor = 100;
constexpr double MaxOblique = 85;
constexpr double MinTracking = 0.75;
constexpr double MaxTracking = 4;
// The halves of a stacked fraction: their height, and where their baselines lie, in heights.
constexpr double StackScale = 0.5;
constexpr double NumeratorBase = 0.4;
constexpr double DenominatorBase = -0.05;
constexpr double FractionBar = 0.35;
constexpr int TopToBottom = 3;
constexpr int ByBlockColour = 0;
constexpr int ByLayerColour = 256;

struct TFormat {
    double Height = 0;
    double WidthFactor = 1;
    double Slant = 0;
    double Tracking = 1;
    double Colour = 0;
    std::uint8_t Marks = 0;
    int Align = 0; // \A: 0 bottom, 1 centre, 2 top
};

enum class TItemKind : std::uint8_t { Glyph, Blank, Bar, Slash };

// One thing placed on a line: x from the line's start, y from its baseline.
struct TItem {
    TItemKind Kind = TItemKind::Glyph;
    std::uint8_t Code = 0;
    std::uint8_t Marks = 0;
    std::uint8_t Align = 0;
    double X = 0, Y = 0;
    double Advance = 0; // cell width times tracking: where the next item begins
    double W = 0, H = 0;
    double Slant = 0;
    double Colour = 0;
};

int RoundedInt(double v, int otherwise) {
    double r = RoundHalfAway(v);
    return std::abs(r) < 0x1p30 ? int(r) : otherwise;
}

// A number as the codes write it, whatever the locale says a decimal point is.
bool ReadNumber(std::string_view s, double& value) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    return error == std::errc() && end == s.data() + s.size() && std::isfinite(value);
}

// The palette slot nearest to a colour given as 0xRRGGBB.
int NearestPen(long rgb) {
    int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
    int best = 0;
    long bestDistance = -1;
    for (int k = 0; k < PenCount; ++k) {
        COLORREF c = PenPalette[k];
        long dr = long(c & 0xFF) - r, dg = long(c >> 8 & 0xFF) - g, db = long(c >> 16 & 0xFF) - b;
        long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = k;
        }
    }
    return best;
}

class TMTextLayout {
  public:
    TMTextLayout(TEntityOutput& out, const TStrokeFont& font, const TTextDecoder& decoder,
                 const TMTextShape& shape, std::string_view raw)
        : Out(out), Font(font), Decoder(decoder), Shape(shape), Raw(raw) {
        Cos = std::cos(shape.Direction);
        Sin = std::sin(shape.Direction);
        double spacing = std::isfinite(shape.LineSpacing) && shape.LineSpacing > 0
                             ? std::min(shape.LineSpacing, 10.0)
                             : 1;
        Pitch = MTextLinePitch * shape.Height * spacing;
        Wrap = std::isfinite(shape.ReferenceWidth) && shape.ReferenceWidth > 0
                   ? shape.ReferenceWidth
                   : 0;
        // Top to bottom: each line a column, from the insertion point rightwards, not wrapped.
        Vertical = RoundedInt(shape.DrawingDirection, 1) == TopToBottom;
        if (Vertical) Wrap = 0;
        int a = RoundedInt(shape.Attachment, 1);
        if (a < 1 || a > 9) a = 1;
        Row = (a - 1) / 3;
        Column = (a - 1) % 3;
    }

    void Draw() {
        // First count the lines, so that a middle or bottom attachment knows the height.
        Drawing = false;
        Run();
        double lines = double(LineCount);
        double top = CapitalTop * Shape.Height;
        double bottom = -DescenderBottom * Shape.Height;
        double total = top + (lines - 1) * Pitch + bottom;
        FirstBaseline = Row == 0 ? -top : Row == 1 ? total / 2 - top : (lines - 1) * Pitch + bottom;
        Drawing = true;
        Out.TextStart(Shape.Colour);
        Run();
    }

  private:
    TEntityOutput& Out;
    const TStrokeFont& Font;
    const TTextDecoder& Decoder;
    const TMTextShape& Shape;
    std::string_view Raw;
    double Cos = 1, Sin = 0, Pitch = 0, Wrap = 0;
    int Row = 0, Column = 0;
    bool Drawing = false;
    bool Vertical = false;
    long LineCount = 0;
    double FirstBaseline = 0;

    TFormat Formats[FormatDepth];
    int Depth = 0; // braces open; the format in use is Formats[min(Depth, FormatDepth - 1)]
    TItem Items[LineItems];
    int Count = 0;
    int LastBlank = -1; // the item a line may break at
    double X = 0;       // where the next item begins

    TFormat& Format() { return Formats[std::min(Depth, FormatDepth - 1)]; }

    void Run() {
        Depth = 0;
        Formats[0] = TFormat{};
        Formats[0].Height = Shape.Height;
        Formats[0].Colour = Shape.Colour;
        Count = 0;
        LastBlank = -1;
        X = 0;
        LineCount = 0;
        std::size_t pos = 0;
        while (pos < Raw.size())
            Step(pos);
        EndLine(Count);
    }

    // Reads what begins at pos: a code, a brace, a special or a character.
    void Step(std::size_t& pos) {
        char ch = Raw[pos];
        if (ch == '{') {
            ++pos;
            if (Depth + 1 < FormatDepth) Formats[Depth + 1] = Formats[Depth];
            if (Depth < 1 << 30) ++Depth;
            return;
        }
        if (ch == '}') {
            ++pos;
            if (Depth > 0) --Depth; // one too many closes nothing
            return;
        }
        if (ch == '\\') {
            Code(pos);
            return;
        }
        if (ch == '^' && pos + 1 < Raw.size()) {
            char k = Raw[pos + 1];
            if (k == 'J' || k == 'M' || k == 'I' || k == ' ') {
                pos += 2;
                if (k == 'J') NewLine();
                if (k == 'I' || k == ' ') AddBlank(true);
                return;
            }
        }
        if (ch == '%' && pos + 2 < Raw.size() && Raw[pos + 1] == '%') {
            char k = char(std::tolower(static_cast<unsigned char>(Raw[pos + 2])));
            if (k == 'd' || k == 'p' || k == 'c' || k == '%') {
                pos += 3;
                AddGlyph(k == 'd' ? 0xB0 : k == 'p' ? 0xB1 : k == 'c' ? 0xD8 : '%');
                return;
            }
            if (k == 'u' || k == 'o') {
                pos += 3;
                Format().Marks ^= k == 'u' ? MarkUnderline : MarkOverline;
                return;
            }
        }
        char32_t c = Decoder.Next(Raw, pos);
        if (c == ' ')
            AddBlank(true);
        else if (c == '\t')
            AddBlank(true);
        else if (c == '\r' || c == '\n')
            ; // line ends of the file inside the text are not breaks
        else
            AddGlyph(FontCode(c));
    }

    // The argument of a code, up to its ";" (or the end of the text), pos moved past it.
    std::string_view Argument(std::size_t& pos) {
        std::size_t end = Raw.find(';', pos);
        if (end == std::string_view::npos) end = Raw.size();
        std::string_view arg = Raw.substr(pos, end - pos);
        pos = end < Raw.size() ? end + 1 : end;
        return arg;
    }

    void Code(std::size_t& pos) {
        char32_t c;
        if (ReadUnicodeEscape(Decoder, Raw, pos, c)) {
            AddGlyph(FontCode(c));
            return;
        }
        if (pos + 1 >= Raw.size()) {
            ++pos; // a backslash that ends the text
            return;
        }
        char k = Raw[pos + 1];
        pos += 2;
        TFormat& f = Format();
        double v;
        switch (k) {
        case 'P':
        case 'N':
        case 'X':
            NewLine();
            break;
        case '~':
            AddBlank(false);
            break;
        case '\\':
        case '{':
        case '}':
            AddGlyph(std::uint8_t(k));
            break;
        case 'H': {
            std::string_view a = Argument(pos);
            bool relative = !a.empty() && (a.back() == 'x' || a.back() == 'X');
            if (relative) a.remove_suffix(1);
            if (!ReadNumber(a, v)) break;
            double h = relative ? v * f.Height : v;
            if (h > 0 && h <= HeightRange * Shape.Height && h >= Shape.Height / HeightRange)
                f.Height = h;
            break;
        }
        case 'W': {
            std::string_view a = Argument(pos);
            if (!a.empty() && (a.back() == 'x' || a.back() == 'X')) a.remove_suffix(1);
            if (ReadNumber(a, v) && v > 0 && v <= MaxWidthFactor) f.WidthFactor = v;
            break;
        }
        case 'Q':
            if (ReadNumber(Argument(pos), v))
                f.Slant = std::tan(std::clamp(v, -MaxOblique, MaxOblique) * DegreesToRadians);
            break;
        case 'T': {
            std::string_view a = Argument(pos);
            if (!a.empty() && (a.back() == 'x' || a.back() == 'X')) a.remove_suffix(1);
            if (ReadNumber(a, v)) f.Tracking = std::clamp(v, MinTracking, MaxTracking);
            break;
        }
        case 'C':
            if (ReadNumber(Argument(pos), v)) {
                int n = RoundedInt(v, ByLayerColour);
                f.Colour =
                    n == ByBlockColour || n == ByLayerColour || n < 0 ? Shape.Colour : double(n);
            }
            break;
        case 'c':
            if (ReadNumber(Argument(pos), v) && v >= 0 && v <= 0xFFFFFF)
                f.Colour = NearestPen(long(v));
            break;
        case 'A':
            if (ReadNumber(Argument(pos), v)) f.Align = std::clamp(RoundedInt(v, 0), 0, 2);
            break;
        case 'S':
            Stack(Argument(pos));
            break;
        case 'L':
            f.Marks |= MarkUnderline;
            break;
        case 'l':
            f.Marks &= std::uint8_t(~MarkUnderline);
            break;
        case 'O':
            f.Marks |= MarkOverline;
            break;
        case 'o':
            f.Marks &= std::uint8_t(~MarkOverline);
            break;
        case 'K':
            f.Marks |= MarkStrikeThrough;
            break;
        case 'k':
            f.Marks &= std::uint8_t(~MarkStrikeThrough);
            break;
        case 'f':
        case 'F':
        case 'p':
            Argument(pos); // the stroke font stays; paragraph settings are not kept
            break;
        default:
            break; // a code we do not know: consumed, not shown
        }
    }

    // A stacked fraction: its two halves, small, one over the other; "/" sets a bar between
    // them and "#" a slash, "^" nothing.
    void Stack(std::string_view arg) {
        std::uint8_t halves[2][StackLimit];
        int lengths[2] = {0, 0};
        int half = 0;
        char separator = '^';
        std::size_t pos = 0;
        while (pos < arg.size()) {
            char ch = arg[pos];
            if (half == 0 && (ch == '^' || ch == '/' || ch == '#')) {
                separator = ch;
                half = 1;
                ++pos;
                continue;
            }
            if (ch == '\\' && pos + 1 < arg.size()) ++pos; // an escaped separator is a character
            char32_t c = Decoder.Next(arg, pos);
            if (lengths[half] < StackLimit) halves[half][lengths[half]++] = FontCode(c);
        }
        const TFormat& f = Format();
        double h = f.Height * StackScale;
        double w = h * f.WidthFactor;
        double width = w * f.Tracking * double(std::max(lengths[0], lengths[1]));
        double start = X;
        for (int k = 0; k < 2; ++k) {
            double x = start + (width - w * f.Tracking * double(lengths[k])) / 2;
            for (int i = 0; i < lengths[k]; ++i) {
                TItem item = Made(TItemKind::Glyph, halves[k][i], w, f.Height);
                item.H = h;
                item.X = x;
                item.Y = (k == 0 ? NumeratorBase : DenominatorBase) * f.Height;
                item.Advance = 0;
                Put(item);
                x += w * f.Tracking;
            }
        }
        if (separator != '^' && width > 0) {
            TItem bar =
                Made(separator == '/' ? TItemKind::Bar : TItemKind::Slash, 0, width, f.Height);
            bar.X = start;
            bar.Advance = 0;
            Put(bar);
        }
        X = start + width;
    }

    TItem Made(TItemKind kind, std::uint8_t code, double w, double h) const {
        const TFormat& f = Formats[std::min(Depth, FormatDepth - 1)];
        TItem item;
        item.Kind = kind;
        item.Code = code;
        item.Marks = f.Marks;
        item.Align = std::uint8_t(f.Align);
        item.X = X;
        item.W = w;
        item.H = h;
        item.Advance = w * f.Tracking;
        item.Slant = f.Slant;
        item.Colour = f.Colour;
        return item;
    }

    void Put(const TItem& item) {
        if (Count == LineItems) EndLine(Count); // a line too long for the buffer
        Items[Count++] = item;
    }

    void AddGlyph(std::uint8_t code) {
        const TFormat& f = Format();
        TItem item = Made(TItemKind::Glyph, code, f.Height * f.WidthFactor, f.Height);
        // Wrapping: a character past the width moves its word to the next line.
        if (Wrap > 0 && LastBlank >= 0 && item.X + item.W > Wrap) {
            BreakAtBlank();
            item.X = X;
        }
        Put(item);
        X = item.X + item.Advance;
    }

    void AddBlank(bool breakable) {
        const TFormat& f = Format();
        TItem item = Made(TItemKind::Blank, ' ', f.Height * f.WidthFactor, f.Height);
        Put(item);
        if (breakable) LastBlank = Count - 1;
        X = item.X + item.Advance;
    }

    // Ends the line at its last blank; what follows the blank begins the next line.
    void BreakAtBlank() {
        int blank = LastBlank;
        EndLine(blank);
        int rest = Count - blank - 1;
        double shift = rest > 0 ? Items[blank + 1].X : X;
        for (int i = 0; i < rest; ++i) {
            Items[i] = Items[blank + 1 + i];
            Items[i].X -= shift;
        }
        Count = rest;
        X -= shift;
    }

    void NewLine() {
        EndLine(Count);
        Count = 0;
        X = 0;
    }

    // Draws the first count items as one line, then starts the next line.
    void EndLine(int count) {
        long line = LineCount++;
        LastBlank = -1;
        if (Drawing) DrawLine(count, FirstBaseline - double(line) * Pitch);
        if (count == Count) {
            Count = 0;
            X = 0;
        }
    }

    void DrawLine(int count, double baseline) {
        double width = 0, tallest = 0;
        for (int i = 0; i < count; ++i) {
            if (Items[i].Kind != TItemKind::Blank) width = std::max(width, Items[i].X + Items[i].W);
            tallest = std::max(tallest, Items[i].H);
        }
        double offset = Column == 0 ? 0 : Column == 1 ? -width / 2 : -width;
        for (int i = 0; i < count; ++i) {
            const TItem& it = Items[i];
            double lift = it.Align == 1   ? (tallest - it.H) * CapitalTop / 2
                          : it.Align == 2 ? (tallest - it.H) * CapitalTop
                                          : 0;
            double u = offset + it.X, v = baseline + it.Y + lift;
            if (Vertical) {
                u = double(LineCount - 1) * Pitch;
                v = -CapitalTop * Shape.Height - it.X + it.Y;
            }
            auto at = [&](double du, double dv) {
                double uu = u + du + dv * it.Slant, vv = v + dv;
                return TWorldPoint{Shape.Insertion.X + uu * Cos - vv * Sin,
                                   Shape.Insertion.Y + uu * Sin + vv * Cos};
            };
            switch (it.Kind) {
            case TItemKind::Glyph: {
                TWorldPoint o = at(0, 0);
                DrawGlyph(Out, Font, it.Code, o.X, o.Y, it.W, it.H, Cos, Sin, it.Slant, it.Colour);
                break;
            }
            case TItemKind::Bar:
                Out.Line(at(0, FractionBar * it.H), at(it.W, FractionBar * it.H), it.Colour);
                break;
            case TItemKind::Slash:
                Out.Line(at(0, DenominatorBase * it.H), at(it.W, CapitalTop * it.H), it.Colour);
                break;
            case TItemKind::Blank:
                break;
            }
            if (it.Kind == TItemKind::Bar || it.Kind == TItemKind::Slash || it.Advance == 0)
                continue;
            for (auto [bit, level] :
                 {std::pair{MarkUnderline, UnderlineLevel}, std::pair{MarkOverline, OverlineLevel},
                  std::pair{MarkStrikeThrough, StrikeLevel}})
                if (it.Marks & bit)
                    Out.Line(at(0, level * it.H), at(it.Advance, level * it.H), it.Colour);
        }
    }
};

} // namespace

void DrawMTextEntity(TEntityOutput& out, const TStrokeFont& font, const TTextDecoder& decoder,
                     const TMTextShape& shape, std::string_view raw) {
    if (!font.FontLoaded || raw.empty()) return;
    if (!(std::isfinite(shape.Height) && shape.Height > 0)) return;
    if (!std::isfinite(shape.Direction)) return;
    TMTextLayout layout(out, font, decoder, shape, raw);
    layout.Draw();
}
