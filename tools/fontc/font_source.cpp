/*
 * Compiles the readable stroke-font text into a fixed-size image of glyph records, one source line
 * at a time. CompileFontSource cuts the text at newlines and feeds a FontCompiler, which holds the
 * glyphs, the shapes and a pointer to the block opened last. Lines that open a block move that
 * pointer, while chains and "use" lines append to the block it points to, so a block must be
 * opened before it is drawn in or reused. Parsers report bad input by throwing SourceFault, which
 * CompileFontSource catches, ending the compilation at the first bad line. Image turns the
 * collected strokes into bytes once all lines have passed.
 */
#include "tools/fontc/font_source.h"

#include "tools/fontc/windows_ansi.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

namespace fontc {

namespace {

constexpr std::string_view CharKeyword = "char";
constexpr std::string_view ShapeKeyword = "shape";
constexpr std::string_view UseKeyword = "use";
constexpr char CommentMark = '#';
constexpr char Quote = '\'';
constexpr char ChainStep = '-';
constexpr char Minus = '-';
constexpr char PairSeparator = ',';
// Well above the largest code (255) and row (26), so a saturated number still fails the range
// checks. One more digit makes at most 100000 * 10 + 9, which fits an int.
constexpr int NumberCeiling = 100000;

// Carries the message alone; CompileFontSource puts the file name and line number in front of it.
struct SourceFault {
    std::string What;
};

struct GridPoint {
    int Column;
    int Row;
};

// Rows 1 to 25 take all ten columns, row 26 only columns 1 to 5. That keeps PointCode within a
// byte: 5,26 gives 255, while 6,26 would give 256 and wrap to 0.
bool IsOnGrid(GridPoint p) {
    if (p.Column < 1 || p.Column > GridColumns || p.Row < 1 || p.Row > GridRows) return false;
    return p.Row < GridRows || p.Column <= LastRowColumns;
}

// The byte that names a grid point in the file: 10 x (row - 1) + column, 1 ... 255.
std::uint8_t PointCode(GridPoint p) {
    // Point 3,2 gives 10 * 1 + 3 = 13. The point must have passed IsOnGrid, since the cast would
    // silently wrap a larger value.
    return static_cast<std::uint8_t>(GridColumns * (p.Row - 1) + p.Column);
}

struct Stroke {
    GridPoint From;
    GridPoint To;
};

// A character's glyph or a named shape: strokes in drawing order.
struct Block {
    int Line = 0; // where it was opened
    std::string Label;
    std::vector<Stroke> Strokes;
};

bool IsBlank(char ch) {
    // The carriage return counts as blank because lines are cut at '\n' only, which leaves it at
    // the end of each line of a CRLF file.
    return ch == ' ' || ch == '\t' || ch == '\r';
}
bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

bool IsNameChar(char ch) {
    return IsDigit(ch) || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_' ||
           ch == '.';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

std::string CharacterLabel(int code) {
    return "character " + std::to_string(code);
}

std::string PointText(GridPoint p) {
    return std::to_string(p.Column) + PairSeparator + std::to_string(p.Row);
}

// Decimal digits with an optional leading minus when allowed. Numbers far beyond the grid and
// the code table saturate, which keeps them out of range without overflowing.
std::optional<int> ParseNumber(std::string_view text, bool signAllowed = false) {
    bool negative = signAllowed && !text.empty() && text.front() == Minus;
    // A lone "-" becomes empty here and is refused by the next test.
    if (negative) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int value = 0;
    for (char d : text) {
        if (!IsDigit(d)) return std::nullopt;
        // Clamping at each digit is what prevents overflow: "1234567" reaches 12345, then 123456
        // becomes 100000, and the last digit leaves it at 100000.
        value = std::min(value * 10 + (d - '0'), NumberCeiling);
    }
    return negative ? -value : value;
}

// "a,b" with optional blanks around either number.
std::optional<std::pair<int, int>> ParsePair(std::string_view text, bool signAllowed) {
    // Only the first comma splits. In "1,2,3" the second part is "2,3", which ParseNumber refuses
    // because of its comma.
    std::size_t comma = text.find(PairSeparator);
    if (comma == std::string_view::npos) return std::nullopt;
    std::optional<int> a = ParseNumber(Trim(text.substr(0, comma)), signAllowed);
    std::optional<int> b = ParseNumber(Trim(text.substr(comma + 1)), signAllowed);
    if (!a || !b) return std::nullopt;
    return std::pair{*a, *b};
}

std::string OffGridText(const std::string& point) {
    return "point " + point + " is off the grid (columns 1 to " + std::to_string(GridColumns) +
           ", rows 1 to " + std::to_string(GridRows) + ", the last row only to column " +
           std::to_string(LastRowColumns) + ")";
}

GridPoint ParsePoint(std::string_view text) {
    text = Trim(text);
    std::optional<std::pair<int, int>> pair = ParsePair(text, false);
    if (!pair) throw SourceFault{"expected a point column,row but found " + Quoted(text)};
    GridPoint point{pair->first, pair->second};
    if (!IsOnGrid(point)) throw SourceFault{OffGridText(std::string(text))};
    return point;
}

// Consecutive points share an end: "1,1 - 3,1 - 3,4" has three points and gives the strokes 1,1 to
// 3,1 and 3,1 to 3,4.
std::vector<Stroke> ParseChain(std::string_view text) {
    std::vector<GridPoint> points;
    std::size_t start = 0;
    for (;;) {
        std::size_t step = text.find(ChainStep, start);
        // After the last dash step is npos, and substr cuts the huge count off at the end of the
        // text. A leading, doubled or trailing dash yields an empty piece, which ParsePoint
        // refuses.
        points.push_back(ParsePoint(text.substr(start, step - start)));
        if (step == std::string_view::npos) break;
        start = step + 1;
    }
    if (points.size() < 2) throw SourceFault{"a stroke needs two points: column,row - column,row"};
    std::vector<Stroke> strokes;
    for (std::size_t i = 1; i < points.size(); ++i) {
        // Comparing codes is enough, as no two points on the grid share one.
        if (PointCode(points[i - 1]) == PointCode(points[i]))
            throw SourceFault{"the stroke from " + PointText(points[i]) +
                              " to itself draws nothing"};
        strokes.push_back({points[i - 1], points[i]});
    }
    return strokes;
}

// Reads the words of one line after its keyword: numbers, quoted characters, names and
// shifts, each checked as it is taken.
class LineReader {
  public:
    explicit LineReader(std::string_view text) : text_(text) {}

    // Moves pos_ past blanks, so it is not const. AtQuote and AtNumber rely on this to look at the
    // first character of the next word.
    bool AtEnd() {
        SkipBlanks();
        return pos_ >= text_.size() || text_[pos_] == CommentMark;
    }

    void ExpectEnd() {
        if (!AtEnd()) throw SourceFault{"unexpected " + Quoted(text_.substr(pos_)) + " at the end"};
    }

    bool AtQuote() { return !AtEnd() && text_[pos_] == Quote; }
    bool AtNumber() { return !AtEnd() && IsDigit(text_[pos_]); }

    int ReadCode() {
        std::string_view word = ReadWord();
        std::optional<int> code = ParseNumber(word);
        // Only the upper bound needs a test: ParseNumber is called without a sign allowed, so a
        // minus makes it fail.
        if (!code || *code >= GlyphCount)
            throw SourceFault{"bad character code " + Quoted(word) + " (0 to " +
                              std::to_string(GlyphCount - 1) + ")"};
        return *code;
    }

    // pos_ must stand on the opening quote, which callers establish with AtQuote. Exactly one
    // character is decoded, whatever it is, so '#' does not start a comment here, a blank is kept,
    // and ''' means the quote itself.
    int ReadQuoted() {
        ++pos_;
        std::optional<int> code = ReadAnsiCharacter(text_, pos_);
        if (!code)
            throw SourceFault{"the quoted character is not UTF-8 or has no Windows ANSI code"};
        if (pos_ >= text_.size() || text_[pos_] != Quote)
            throw SourceFault{"expected ' to close the quoted character"};
        ++pos_;
        return *code;
    }

    std::string ReadName() {
        std::string_view word = ReadWord();
        // A name may not start with a digit because UseBlock takes a leading digit for a character
        // code.
        if (word.empty() || IsDigit(word.front()) ||
            !std::all_of(word.begin(), word.end(), IsNameChar))
            throw SourceFault{"bad shape name " + Quoted(word) +
                              " (letters, digits, '_' and '.', not starting with a digit)"};
        return std::string(word);
    }

    std::pair<int, int> ReadShift() {
        SkipBlanks();
        // Takes everything up to a comment or the end instead of one word, because blanks are
        // allowed around the comma, as in "2, -1".
        std::string_view rest = text_.substr(pos_, text_.find(CommentMark, pos_) - pos_);
        std::optional<std::pair<int, int>> shift = ParsePair(Trim(rest), true);
        if (!shift)
            throw SourceFault{"expected a shift columns,rows but found " + Quoted(Trim(rest))};
        // Leaves pos_ on the comment mark or at the end, so a following ExpectEnd succeeds.
        pos_ += rest.size();
        return *shift;
    }

  private:
    void SkipBlanks() {
        while (pos_ < text_.size() && IsBlank(text_[pos_]))
            ++pos_;
    }

    // Stops at a quote as well as at a blank, so "65'A'" reads as a code followed by a quoted
    // character. The result is empty when no word starts here.
    std::string_view ReadWord() {
        SkipBlanks();
        std::size_t start = pos_;
        while (pos_ < text_.size() && !IsBlank(text_[pos_]) && text_[pos_] != Quote &&
               text_[pos_] != CommentMark)
            ++pos_;
        return text_.substr(start, pos_ - start);
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// "CODE", "'C'" or "CODE 'C'"; when both are given they must agree.
int ReadCharacter(LineReader& reader) {
    std::optional<int> number, quoted;
    if (reader.AtNumber()) number = reader.ReadCode();
    if (reader.AtQuote()) quoted = reader.ReadQuoted();
    if (!number && !quoted) {
        // The next word starts with neither a digit nor a quote, so ReadCode is certain to throw
        // and names that word. The message below is for a line with nothing left on it.
        if (!reader.AtEnd()) reader.ReadCode(); // reports the bad word
        throw SourceFault{"expected a character code (0 to 255) or a quoted character"};
    }
    // "66 'A'" is refused, since the quoted character has code 65.
    if (number && quoted && *number != *quoted)
        throw SourceFault{"code " + std::to_string(*number) +
                          " is not that of the quoted character (" + std::to_string(*quoted) + ")"};
    return number ? *number : *quoted;
}

// The keyword must be followed by a blank or the end of the line, so "shapes" does not match
// "shape". An empty rest is still a match, which lets a bare "char" be reported as lacking its
// character.
std::optional<std::string_view> AfterKeyword(std::string_view line, std::string_view keyword) {
    if (!line.starts_with(keyword)) return std::nullopt;
    std::string_view rest = line.substr(keyword.size());
    if (!rest.empty() && !IsBlank(rest.front())) return std::nullopt;
    return rest;
}

// Holds what must survive from one line to the next. A SourceFault can leave CompileLine half way,
// so the object is not used again after one.
class FontCompiler {
  public:
    void CompileLine(std::string_view text, int line) {
        text = Trim(text);
        // Keywords are tested before any comment is cut off, because the mark may be a quoted
        // character, as in "char '#'". LineReader finds the comments of these lines itself.
        if (auto glyph = AfterKeyword(text, CharKeyword)) {
            OpenGlyph(*glyph, line);
        } else if (auto shape = AfterKeyword(text, ShapeKeyword)) {
            OpenShape(*shape, line);
        } else if (auto block = AfterKeyword(text, UseKeyword)) {
            UseBlock(*block);
        } else {
            text = Trim(text.substr(0, text.find(CommentMark)));
            // A blank or comment line adds nothing and leaves the current block open.
            if (!text.empty()) Append(ParseChain(text));
        }
    }

    std::vector<std::uint8_t> Image() const {
        // Zero fills the unused stroke slots and the records of undefined characters. No grid
        // point has code 0, so it cannot be mistaken for a stroke.
        std::vector<std::uint8_t> image(FontFileSize, 0);
        for (std::size_t code = 0; code < glyphs_.size(); ++code) {
            if (!glyphs_[code]) continue;
            // The record of code 65 starts at 65 * 40 = 2600. Append's limit of 20 strokes keeps
            // the writes below inside these 40 bytes.
            auto out = image.begin() + std::ptrdiff_t(code * GlyphRecordSize);
            for (const Stroke& stroke : glyphs_[code]->Strokes) {
                *out++ = PointCode(stroke.From);
                *out++ = PointCode(stroke.To);
            }
        }
        return image;
    }

  private:
    void OpenGlyph(std::string_view rest, int line) {
        LineReader reader(rest);
        int code = ReadCharacter(reader);
        reader.ExpectEnd();
        std::optional<Block>& glyph = Glyph(code);
        // A second "char" line for the same code is an error; it does not reopen the glyph.
        if (glyph)
            throw SourceFault{CharacterLabel(code) + " is already defined on line " +
                              std::to_string(glyph->Line)};
        glyph = Block{line, CharacterLabel(code), {}};
        current_ = &*glyph;
    }

    void OpenShape(std::string_view rest, int line) {
        LineReader reader(rest);
        std::string name = reader.ReadName();
        reader.ExpectEnd();
        // When the name is taken, try_emplace leaves the old block alone and it points to that
        // one, which supplies the line number for the message.
        auto [it, added] = shapes_.try_emplace(name, Block{line, "shape " + name, {}});
        if (!added)
            throw SourceFault{"shape " + name + " is already defined on line " +
                              std::to_string(it->second.Line)};
        current_ = &it->second;
    }

    // "use NAME|CODE|'C' [columns,rows]": the strokes of a shape or an earlier glyph, shifted.
    void UseBlock(std::string_view rest) {
        LineReader reader(rest);
        const Block& used =
            (reader.AtNumber() || reader.AtQuote()) ? UsedGlyph(reader) : UsedShape(reader);
        std::pair<int, int> shift{0, 0};
        if (!reader.AtEnd()) shift = reader.ReadShift();
        reader.ExpectEnd();
        // A copy, for two reasons: the used block must keep its own positions, and it may be the
        // open block itself. With three strokes in glyph 65, "use 65 1,0" inside it gives six,
        // which Append could not do from the vector it is growing.
        std::vector<Stroke> strokes = used.Strokes;
        for (Stroke& stroke : strokes) {
            stroke.From = Shifted(stroke.From, shift);
            stroke.To = Shifted(stroke.To, shift);
        }
        Append(strokes);
    }

    const Block& UsedGlyph(LineReader& reader) {
        int code = ReadCharacter(reader);
        const std::optional<Block>& glyph = Glyph(code);
        if (!glyph) throw SourceFault{CharacterLabel(code) + " is not defined yet"};
        return *glyph;
    }

    const Block& UsedShape(LineReader& reader) {
        std::string name = reader.ReadName();
        auto it = shapes_.find(name);
        if (it == shapes_.end()) throw SourceFault{"shape " + name + " is not defined yet"};
        return it->second;
    }

    static GridPoint Shifted(GridPoint p, std::pair<int, int> shift) {
        // Both parts of the shift are within 100000 of zero, so the sums cannot overflow. Shifting
        // 9,3 by 2,0 gives 11,3, which is refused; its code would otherwise be 31, the same as
        // that of 1,4.
        GridPoint moved{p.Column + shift.first, p.Row + shift.second};
        if (!IsOnGrid(moved)) throw SourceFault{"shifted, " + OffGridText(PointText(moved))};
        return moved;
    }

    void Append(const std::vector<Stroke>& strokes) {
        if (!current_) throw SourceFault{"a stroke before the first 'char' or 'shape' line"};
        // Tested before inserting, so a block never exceeds the limit: 18 strokes accept 2 more
        // but not 3. Shapes obey it as well as glyphs.
        if (current_->Strokes.size() + strokes.size() > static_cast<std::size_t>(MaxStrokes))
            throw SourceFault{current_->Label + " has more than " + std::to_string(MaxStrokes) +
                              " strokes"};
        current_->Strokes.insert(current_->Strokes.end(), strokes.begin(), strokes.end());
    }

    // code: 0 ... 255, as ReadCharacter gives it.
    std::optional<Block>& Glyph(int code) { return glyphs_[std::size_t(code)]; }

    std::array<std::optional<Block>, GlyphCount> glyphs_;
    std::map<std::string, Block> shapes_;
    // Points into glyphs_ or shapes_. It stays valid as blocks are added, because the array does
    // not move and a std::map keeps its elements in place.
    Block* current_ = nullptr;
};

} // namespace

FontCompileResult CompileFontSource(std::string_view source, std::string_view fileName) {
    FontCompiler compiler;
    int line = 0;
    std::size_t start = 0;
    // The comparison includes the end, so an empty source or the text after a final newline counts
    // as one more, empty line. For "ab\n" the starts are 0 and 3, and then 4 ends the loop.
    while (start <= source.size()) {
        std::size_t end = std::min(source.find('\n', start), source.size());
        ++line;
        try {
            compiler.CompileLine(source.substr(start, end - start), line);
        } catch (const SourceFault& fault) {
            // Image stays empty here, so strokes gathered from earlier lines are not handed out.
            FontCompileResult result;
            result.ErrorLine = line;
            result.Error = std::string(fileName) + ":" + std::to_string(line) + ": " + fault.What;
            return result;
        }
        start = end + 1;
    }
    return {compiler.Image(), 0, {}};
}

} // namespace fontc
