/*
 * Parses the token lines of a resource source by recursive descent, one method for each kind of
 * block. The methods share one cursor, next_, so a nested block takes its lines, its "end"
 * included, and its caller carries on after it. The first mistake stores a message with its line
 * number and returns false through all the callers, which stop at once. Finished resources are
 * added to the result one by one, so after a failure it still holds those completed before the
 * mistake.
 */
#include "tools/rescomp/resource_source.h"

#include "platform/user/user.h"
#include "tools/rescomp/source_lines.h"

#include <charconv>
#include <map>

namespace rescomp {
namespace {

using namespace platform::user;

constexpr int MaxDialogUnits = 32767;
constexpr int MaxColourComponent = 255;
// The largest value of 16 bits, 65535.
constexpr long MaxMenuCommand = 0xFFFF;
constexpr int HexBase = 16;

// The style words a source may use; a word not listed here is an error, so a new style has to be
// added to this table first.
const std::map<std::string_view, DWORD> StyleNames = {
    {"WS_POPUP", WS_POPUP},
    {"WS_CAPTION", WS_CAPTION},
    {"WS_SYSMENU", WS_SYSMENU},
    {"DS_MODALFRAME", DS_MODALFRAME},
    {"WS_TABSTOP", WS_TABSTOP},
    {"WS_GROUP", WS_GROUP},
    {"WS_BORDER", WS_BORDER},
    {"WS_VSCROLL", WS_VSCROLL},
    {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
    {"LBS_NOTIFY", LBS_NOTIFY},
    {"LBS_SORT", LBS_SORT},
};

const std::map<std::string_view, ControlKind> KindNames = {
    {"text", ControlKind::LeftText},     {"centred-text", ControlKind::CentredText},
    {"edit", ControlKind::Edit},         {"list", ControlKind::ListBox},
    {"button", ControlKind::PushButton}, {"default-button", ControlKind::DefaultPushButton},
    {"icon", ControlKind::Icon},
};

// Holds the lines for the whole parse and leaves the vector unchanged, which keeps the references
// and pointers to its elements valid through nested calls. Each line must have at least one token,
// as SplitLines ensures, because the first is read unchecked as the keyword. An object serves for
// one Parse, since next_ does not go back.
class TParser {
  public:
    explicit TParser(std::vector<TSourceLine> lines) : lines_(std::move(lines)) {}

    bool Parse(TResourceFile& resources);
    const std::string& Error() const { return error_; }

  private:
    // Returns false so that a caller can report and leave in one statement.
    bool Fail(const TSourceLine& line, const std::string& message) {
        error_ = "line " + std::to_string(line.Number) + ": " + message;
        return false;
    }
    // The next line of a block opened at opener; false at the end of the source.
    const TSourceLine* Next(const TSourceLine& opener, const char* block);
    bool Shape(const TSourceLine& line, std::size_t count, std::size_t quotedAt = 0);
    bool Number(const TSourceLine& line, std::size_t at, long low, long high, long& value);
    bool Int(const TSourceLine& line, std::size_t at, int low, int high, int& value);
    bool Styles(const TSourceLine& line, std::size_t from, DWORD& style);
    bool Rect(const TSourceLine& line, std::size_t from, DialogRect& rect);

    bool MenuItems(const TSourceLine& opener, std::vector<MenuItemTemplate>& items);
    bool Dialog(const TSourceLine& opener, DialogTemplate& dialog);
    bool DialogLine(const TSourceLine& line, DialogTemplate& dialog);
    bool Control(const TSourceLine& line, DialogTemplate& dialog);
    bool Icon(const TSourceLine& opener, IconImage& icon);
    bool IconRow(const TSourceLine& line, IconImage& icon, int row);

    template <typename T>
    bool Add(const TSourceLine& line, TNamed<T>& named, T resource);

    std::vector<TSourceLine> lines_;
    // Index of the first line not yet taken; it only moves forward.
    std::size_t next_ = 0;
    std::string error_;
};

const TSourceLine* TParser::Next(const TSourceLine& opener, const char* block) {
    // Taking the line moves the cursor for all the block methods at once.
    if (next_ < lines_.size()) return &lines_[next_++];
    // The error names the line that opened the block, as the end of the source would not show
    // which one was left open.
    Fail(opener, std::string(block) + " without end");
    return nullptr;
}

// The line has count tokens, and the one at quotedAt (when not 0) is a quoted text, all others
// words.
bool TParser::Shape(const TSourceLine& line, std::size_t count, std::size_t quotedAt) {
    const std::string& keyword = line.Tokens[0].Text;
    // Checked before the loop, which indexes up to count. The keyword is not counted in the
    // message: an "item" line has 3 tokens and takes 2 values.
    if (line.Tokens.size() != count)
        return Fail(line, "'" + keyword + "' takes " + std::to_string(count - 1) + " values");
    for (std::size_t i = 0; i < count; ++i)
        if (line.Tokens[i].Quoted != (quotedAt != 0 && i == quotedAt))
            return Fail(line, i == quotedAt ? "a text in double quotes expected"
                                            : "'" + line.Tokens[i].Text + "' is not a word");
    return true;
}

// The token at this index must exist; callers check the number of tokens first. Both limits are
// allowed values.
bool TParser::Number(const TSourceLine& line, std::size_t at, long low, long high, long& value) {
    const std::string& text = line.Tokens[at].Text;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole token has to be used up: "12x" stops at the x and is refused, as are an empty
    // text, a number too large for long, and a quoted "12".
    if (line.Tokens[at].Quoted || error != std::errc() || stop != end)
        return Fail(line, "'" + text + "' is not a number");
    if (value < low || value > high)
        return Fail(line,
                    text + " is not within " + std::to_string(low) + " to " + std::to_string(high));
    return true;
}

// The limits are ints, so a number that passes them fits the narrower type. On failure value keeps
// what it had.
bool TParser::Int(const TSourceLine& line, std::size_t at, int low, int high, int& value) {
    long n = 0;
    if (!Number(line, at, low, high, n)) return false;
    value = int(n);
    return true;
}

// Takes all tokens from the given index to the end of the line; when there are none it succeeds
// and changes nothing.
bool TParser::Styles(const TSourceLine& line, std::size_t from, DWORD& style) {
    for (std::size_t i = from; i < line.Tokens.size(); ++i) {
        auto it = StyleNames.find(line.Tokens[i].Text);
        if (line.Tokens[i].Quoted || it == StyleNames.end())
            return Fail(line, "unknown style '" + line.Tokens[i].Text + "'");
        // Added to the bits already there, so several style lines in a dialog add up.
        style |= it->second;
    }
    return true;
}

bool TParser::Rect(const TSourceLine& line, std::size_t from, DialogRect& rect) {
    // Needs four tokens from index from onwards. The first bad one stops the chain, so its message
    // is the one reported.
    return Int(line, from, 0, MaxDialogUnits, rect.x) &&
           Int(line, from + 1, 0, MaxDialogUnits, rect.y) &&
           Int(line, from + 2, 0, MaxDialogUnits, rect.width) &&
           Int(line, from + 3, 0, MaxDialogUnits, rect.height);
}

bool TParser::MenuItems(const TSourceLine& opener, std::vector<MenuItemTemplate>& items) {
    while (const TSourceLine* line = Next(opener, "menu")) {
        const std::string& keyword = line->Tokens[0].Text;
        if (keyword == "end") return Shape(*line, 1);
        if (keyword == "item") {
            long id = 0;
            // Shape comes first, as it makes sure that the token Number reads is there.
            if (!Shape(*line, 3, 1) || !Number(*line, 2, 0, MaxMenuCommand, id)) return false;
            items.push_back(MenuCommand(line->Tokens[1].Text, UINT(id)));
        } else if (keyword == "popup") {
            if (!Shape(*line, 2, 1)) return false;
            MenuItemTemplate popup = MenuPopup(line->Tokens[1].Text, {});
            // The popup's own line becomes the opener, so a missing "end" is reported there.
            if (!MenuItems(*line, popup.items)) return false;
            items.push_back(std::move(popup));
        } else {
            return Fail(*line, "'" + keyword + "' in a menu");
        }
    }
    // Next has already stored the error.
    return false;
}

bool TParser::Control(const TSourceLine& line, DialogTemplate& dialog) {
    // control ID KIND "TEXT" X Y W H [STYLE ...]
    constexpr std::size_t Fixed = 8;
    // Tokens 0 to 7 are required and the styles start at 8, so a line of exactly 8 tokens has no
    // styles. The count is tested first, which makes reading token 3 valid.
    if (line.Tokens.size() < Fixed || !line.Tokens[3].Quoted)
        return Fail(line, "control ID KIND \"TEXT\" X Y WIDTH HEIGHT [STYLE ...] expected");
    DialogControlTemplate control;
    auto kind = KindNames.find(line.Tokens[2].Text);
    if (kind == KindNames.end()) return Fail(line, "unknown control kind");
    control.kind = kind->second;
    control.text = line.Tokens[3].Text;
    // The ID may be -1, while coordinates and sizes start at 0. The control joins the dialog only
    // after all its values have been read.
    if (!Int(line, 1, -1, MaxDialogUnits, control.id) || !Rect(line, 4, control.rect) ||
        !Styles(line, Fixed, control.style))
        return false;
    dialog.controls.push_back(std::move(control));
    return true;
}

// Statements may come in any order. A second caption, font or rect replaces the first, while
// styles and controls accumulate.
bool TParser::DialogLine(const TSourceLine& line, DialogTemplate& dialog) {
    const std::string& keyword = line.Tokens[0].Text;
    if (keyword == "caption") {
        if (!Shape(line, 2, 1)) return false;
        dialog.caption = line.Tokens[1].Text;
        return true;
    }
    if (keyword == "font") {
        // The font size has to be at least 1.
        if (!Shape(line, 3, 1) || !Int(line, 2, 1, MaxDialogUnits, dialog.fontSize)) return false;
        dialog.fontName = line.Tokens[1].Text;
        return true;
    }
    if (keyword == "style") return Styles(line, 1, dialog.style);
    if (keyword == "rect") return Shape(line, 5) && Rect(line, 1, dialog.rect);
    if (keyword == "control") return Control(line, dialog);
    return Fail(line, "'" + keyword + "' in a dialog");
}

// Each line but "end" goes to DialogLine, whose failure ends the block.
bool TParser::Dialog(const TSourceLine& opener, DialogTemplate& dialog) {
    while (const TSourceLine* line = Next(opener, "dialog")) {
        if (line->Tokens[0].Text == "end") return Shape(*line, 1);
        if (!DialogLine(*line, dialog)) return false;
    }
    return false;
}

bool TParser::IconRow(const TSourceLine& line, IconImage& icon, int row) {
    if (!Shape(line, 2)) return false;
    const std::string& digits = line.Tokens[1].Text;
    // Tested before anything is stored: rows count from 0, so a 33rd row arrives as 32 and would
    // land past the end of the indices.
    if (row >= IconImage::Size) return Fail(line, "more than 32 rows");
    if (digits.size() != std::size_t(IconImage::Size))
        return Fail(line, "a row holds 32 hexadecimal digits");
    for (int x = 0; x < IconImage::Size; ++x) {
        int index = 0;
        const char* digit = digits.data() + x;
        // Given a single character, from_chars yields 0 to 15, in either letter case; a sign or
        // another letter is an error.
        auto [stop, error] = std::from_chars(digit, digit + 1, index, HexBase);
        if (error != std::errc() || stop != digit + 1)
            return Fail(line, "'" + std::string(1, *digit) + "' is not a hexadecimal digit");
        // Rows lie one after another: the digit at x = 2 of row 1 goes to 1 * 32 + 2 = 34.
        icon.indices[std::size_t(row * IconImage::Size + x)] = std::uint8_t(index);
    }
    return true;
}

// Colour and row lines may be mixed. Rows take their place from their order, as they carry no
// number of their own, while a colour names its palette index, and giving that index again
// replaces it.
bool TParser::Icon(const TSourceLine& opener, IconImage& icon) {
    int rows = 0;
    while (const TSourceLine* line = Next(opener, "icon")) {
        const std::string& keyword = line->Tokens[0].Text;
        if (keyword == "end") {
            if (!Shape(*line, 1)) return false;
            // Too few rows are noticed only here; too many are refused in IconRow.
            return rows == IconImage::Size || Fail(*line, "an icon has 32 rows");
        }
        if (keyword == "row") {
            // Passes the count before this row, which is the row's own index, and then counts it.
            if (!IconRow(*line, icon, rows++)) return false;
        } else if (keyword == "colour") {
            int index = 0, r = 0, g = 0, b = 0;
            if (!Shape(*line, 5) || !Int(*line, 1, 0, IconImage::Colours - 1, index) ||
                !Int(*line, 2, 0, MaxColourComponent, r) ||
                !Int(*line, 3, 0, MaxColourComponent, g) ||
                !Int(*line, 4, 0, MaxColourComponent, b))
                return false;
            icon.palette[std::size_t(index)] = RGB(BYTE(r), BYTE(g), BYTE(b));
        } else {
            return Fail(*line, "'" + keyword + "' in an icon");
        }
    }
    return false;
}

template <typename T>
bool TParser::Add(const TSourceLine& line, TNamed<T>& named, T resource) {
    // Names are compared by key and not by spelling, so two spellings with the same key clash.
    // Only resources of the same kind are searched: a menu and a dialog may share a name.
    std::string key = ResourceKey(line.Tokens[1].Text.c_str());
    for (const auto& [name, ignored] : named)
        if (ResourceKey(name.c_str()) == key)
            return Fail(line, "a second resource " + line.Tokens[1].Text);
    // Stored as spelt in the source, not as the key.
    named.emplace_back(line.Tokens[1].Text, std::move(resource));
    return true;
}

// Each block is checked in three steps: the opening line has one name, the body parses up to its
// "end", and the name is new. A repeated name is therefore reported after its body, but with the
// number of its opening line.
bool TParser::Parse(TResourceFile& resources) {
    while (next_ < lines_.size()) {
        const TSourceLine& line = lines_[next_++];
        const std::string& keyword = line.Tokens[0].Text;
        if (keyword == "menu") {
            MenuTemplate menu;
            if (!Shape(line, 2) || !MenuItems(line, menu.items) ||
                !Add(line, resources.Menus, std::move(menu)))
                return false;
        } else if (keyword == "dialog") {
            DialogTemplate dialog;
            if (!Shape(line, 2) || !Dialog(line, dialog) ||
                !Add(line, resources.Dialogs, std::move(dialog)))
                return false;
        } else if (keyword == "icon") {
            IconImage icon;
            if (!Shape(line, 2) || !Icon(line, icon) || !Add(line, resources.Icons, icon))
                return false;
        } else {
            return Fail(line, "menu, dialog or icon expected, not '" + keyword + "'");
        }
    }
    return true;
}

} // namespace

bool ParseResources(std::string_view text, TResourceFile& resources, std::string& error) {
    std::vector<TSourceLine> lines;
    // SplitLines sets error itself; a mistake found later is copied from the parser. On success
    // error is left alone.
    if (!SplitLines(text, lines, error)) return false;
    TParser parser(std::move(lines));
    if (parser.Parse(resources)) return true;
    error = parser.Error();
    return false;
}

} // namespace rescomp
