#include "render/text_encoding.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <string>

namespace {

constexpr char32_t Replacement = 0xFFFD;
constexpr const char* FontCharset = "CP1252";
constexpr const char* CodePoints = "UCS-4LE";
constexpr const char* DefaultCharset = "CP1252";
// Whose header $ACADVER is this or later writes its texts in UTF-8.
constexpr std::string_view FirstUtf8Version = "AC1021";

const iconv_t NoConverter = iconv_t(-1);

// One character through iconv: true with its code point when the bytes are one whole character.
bool ConvertOne(iconv_t cd, const char* bytes, std::size_t length, char32_t& c) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes);
    unsigned char out[8];
    char* o = reinterpret_cast<char*>(out);
    std::size_t inLeft = length, outLeft = sizeof out;
    // Pages that combine characters hold one back until they are flushed.
    if (iconv(cd, &in, &inLeft, &o, &outLeft) == std::size_t(-1) || inLeft != 0 ||
        iconv(cd, nullptr, nullptr, &o, &outLeft) == std::size_t(-1) || outLeft != 4)
        return false;
    c = char32_t(out[0]) | char32_t(out[1]) << 8 | char32_t(out[2]) << 16 | char32_t(out[3]) << 24;
    return true;
}

// The code points of the font's codes 128 to 255, read from iconv once; 0 where it has none.
struct TFontSet {
    char32_t Upper[128] = {};
    TFontSet() {
        iconv_t cd = iconv_open(CodePoints, FontCharset);
        if (cd == NoConverter) {
            for (int k = 0; k < 128; ++k)
                Upper[k] = char32_t(128 + k); // as Latin-1, when iconv has no 1252
            return;
        }
        for (int k = 0; k < 128; ++k) {
            char byte = char(128 + k);
            char32_t c;
            if (ConvertOne(cd, &byte, 1, c)) Upper[k] = c;
        }
        iconv_close(cd);
    }
};

const TFontSet& FontSet() {
    static const TFontSet set;
    return set;
}

std::string Upper(std::string_view s) {
    std::string u(s);
    for (char& ch : u)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return u;
}

bool DoubleBytePage(std::string_view number) {
    for (std::string_view n : {"932", "936", "949", "950", "1361"})
        if (number == n) return true;
    return false;
}

// The iconv name of a $DWGCODEPAGE value, and whether its characters take up to two bytes;
// empty when the name is none of the forms we know.
std::string CharsetOf(std::string_view codePage, bool& doubleByte) {
    std::string u = Upper(codePage);
    doubleByte = false;
    for (std::string_view prefix : {"ANSI_", "DOS"})
        if (u.starts_with(prefix)) {
            std::string number = u.substr(prefix.size());
            if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
                return {};
            doubleByte = DoubleBytePage(number);
            return "CP" + number;
        }
    if (u.starts_with("ISO8859-")) return "ISO-8859-" + u.substr(8);
    struct TAlias {
        std::string_view name, charset;
        bool doubleByte;
    };
    constexpr TAlias Aliases[] = {{"MACINTOSH", "MACINTOSH", false}, {"BIG5", "CP950", true},
                                  {"GB2312", "CP936", true},         {"KSC5601", "CP949", true},
                                  {"JOHAB", "CP1361", true},         {"ASCII", "CP1252", false}};
    for (const TAlias& a : Aliases)
        if (u == a.name) {
            doubleByte = a.doubleByte;
            return std::string(a.charset);
        }
    return {};
}

int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// count hex digits at pos, as a number; false when there are fewer.
bool ReadHex(std::string_view s, std::size_t pos, int count, unsigned& value) {
    if (pos + std::size_t(count) > s.size()) return false;
    value = 0;
    for (int k = 0; k < count; ++k) {
        int d = HexDigit(s[pos + std::size_t(k)]);
        if (d < 0) return false;
        value = value * 16 + unsigned(d);
    }
    return true;
}

// The tables made last, by the name of their page: every run begins with 1252 (each of its
// sessions, and again when the header is read), and asking iconv for 128 characters costs more
// than the rest of a small run.
struct TMadeTable {
    std::string Name;
    char32_t Codes[256];
};
constexpr std::size_t MadeTables = 4;
thread_local TMadeTable Made[MadeTables];
thread_local std::size_t NextMade = 0;

const TMadeTable* MadeTable(const char* name) {
    for (const TMadeTable& m : Made)
        if (!m.Name.empty() && m.Name == name) return &m;
    return nullptr;
}

} // namespace

TTextDecoder::TTextDecoder() {
    Reset();
}

TTextDecoder::~TTextDecoder() {
    if (DoubleByte) iconv_close(iconv_t(DoubleByte));
}

void TTextDecoder::Reset() {
    if (DoubleByte) iconv_close(iconv_t(DoubleByte));
    DoubleByte = nullptr;
    SetSingleByte(DefaultCharset);
}

bool TTextDecoder::TakeMade(const char* name) {
    const TMadeTable* made = MadeTable(name);
    if (!made) return false;
    Kind = TKind::SingleByte;
    std::memcpy(Single, made->Codes, sizeof Single);
    return true;
}

void TTextDecoder::SetSingleByte(const char* name) {
    if (TakeMade(name)) return;
    Kind = TKind::SingleByte;
    iconv_t cd = iconv_open(CodePoints, name);
    for (int k = 0; k < 256; ++k) {
        char byte = char(k);
        // A byte that the page leaves undefined among the control codes reads as the control
        // code of its number, which keeps the font's code of that number.
        char32_t c = char32_t(k);
        if (k >= 128 && cd != NoConverter && !ConvertOne(cd, &byte, 1, c))
            c = k < 0xA0 ? char32_t(k) : Replacement;
        if (k >= 128 && cd == NoConverter) c = FontSet().Upper[k - 128];
        Single[k] = c;
    }
    if (cd != NoConverter) iconv_close(cd);
    TMadeTable& made = Made[NextMade++ % MadeTables];
    made.Name = name;
    std::memcpy(made.Codes, Single, sizeof Single);
}

void TTextDecoder::Choose(std::string_view acadVersion, std::string_view codePage) {
    Reset();
    if (acadVersion.size() == FirstUtf8Version.size() && Upper(acadVersion) >= FirstUtf8Version &&
        Upper(acadVersion).starts_with("AC")) {
        Kind = TKind::Utf8;
        return;
    }
    bool doubleByte = false;
    std::string charset = CharsetOf(codePage, doubleByte);
    if (charset.empty()) return;
    if (doubleByte) {
        iconv_t cd = iconv_open(CodePoints, charset.c_str());
        if (cd == NoConverter) return;
        DoubleByte = cd;
        Kind = TKind::DoubleByte;
        return;
    }
    if (TakeMade(charset.c_str())) return; // iconv knew it before (or 1252, which Reset set)
    iconv_t probe = iconv_open(CodePoints, charset.c_str());
    if (probe == NoConverter) return; // unknown to iconv: 1252 stays
    iconv_close(probe);
    SetSingleByte(charset.c_str());
}

char32_t TTextDecoder::Next(std::string_view bytes, std::size_t& pos) const {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    unsigned b = byte(pos);
    if (b < 0x80 || Kind == TKind::SingleByte) {
        ++pos;
        return b < 0x80 ? char32_t(b) : Single[b];
    }
    if (Kind == TKind::DoubleByte) {
        char32_t c;
        iconv_t cd = iconv_t(DoubleByte);
        if (ConvertOne(cd, bytes.data() + pos, 1, c)) {
            ++pos;
            return c;
        }
        if (pos + 1 < bytes.size() && ConvertOne(cd, bytes.data() + pos, 2, c)) {
            pos += 2;
            return c;
        }
        ++pos;
        return Replacement;
    }
    // UTF-8: a lead byte and its continuation bytes; anything else is one unreadable byte.
    int more = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 ? 1 : -1;
    if (b >= 0xF5) more = -1;
    if (more < 0 || pos + std::size_t(more) >= bytes.size()) {
        ++pos;
        return Replacement;
    }
    char32_t c = b & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
        unsigned t = byte(pos + std::size_t(k));
        if ((t & 0xC0) != 0x80) {
            ++pos;
            return Replacement;
        }
        c = c << 6 | (t & 0x3F);
    }
    constexpr char32_t Least[] = {0, 0x80, 0x800, 0x10000};
    pos += std::size_t(more) + 1;
    if (c < Least[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return Replacement;
    return c;
}

char32_t TTextDecoder::FromDoubleByte(int page, unsigned bytes) {
    constexpr const char* Pages[] = {"CP932", "CP950", "CP949", "CP1361", "CP936"};
    if (page < 1 || page > 5) return Replacement;
    iconv_t cd = iconv_open(CodePoints, Pages[page - 1]);
    if (cd == NoConverter) return Replacement;
    const char pair[2] = {char(bytes >> 8), char(bytes & 0xFF)};
    char32_t c = Replacement;
    bool one = (bytes >> 8) == 0;
    if (!ConvertOne(cd, one ? pair + 1 : pair, one ? 1 : 2, c)) c = Replacement;
    iconv_close(cd);
    return c;
}

std::uint8_t FontCode(char32_t c) {
    if (c < 0x80) return std::uint8_t(c);
    // The diameter signs, which the ANSI set lacks, as the letter that looks like them.
    if (c == 0x2300 || c == 0x2205) c = 0xD8;
    const TFontSet& set = FontSet();
    for (int k = 0; k < 128; ++k)
        if (set.Upper[k] == c) return std::uint8_t(128 + k);
    if (c >= 0x80 && c <= 0x9F) return std::uint8_t(c); // a control code, as its number
    return MissingGlyph;
}

bool ReadUnicodeEscape(const TTextDecoder&, std::string_view raw, std::size_t& pos, char32_t& c) {
    if (pos + 2 >= raw.size() || raw[pos] != '\\' || raw[pos + 2] != '+') return false;
    char kind = raw[pos + 1];
    unsigned value;
    if ((kind == 'U' || kind == 'u') && ReadHex(raw, pos + 3, 4, value)) {
        c = value >= 0xD800 && value <= 0xDFFF ? Replacement : char32_t(value);
        pos += 7;
        return true;
    }
    if ((kind == 'M' || kind == 'm') && pos + 3 < raw.size() && raw[pos + 3] >= '1' &&
        raw[pos + 3] <= '5' && ReadHex(raw, pos + 4, 4, value)) {
        c = TTextDecoder::FromDoubleByte(raw[pos + 3] - '0', value);
        pos += 8;
        return true;
    }
    return false;
}

std::size_t DecodeText(const TTextDecoder& decoder, std::string_view raw, std::uint8_t* codes,
                       std::uint8_t* marks, std::size_t capacity) {
    std::size_t n = 0;
    std::uint8_t mark = 0;
    std::size_t pos = 0;
    auto put = [&](std::uint8_t code) {
        if (n == capacity) return;
        codes[n] = code;
        marks[n] = mark;
        ++n;
    };
    while (pos < raw.size() && n < capacity) {
        char32_t c;
        if (raw[pos] == '\\' && ReadUnicodeEscape(decoder, raw, pos, c)) {
            put(FontCode(c));
            continue;
        }
        if (raw[pos] == '%' && pos + 2 < raw.size() && raw[pos + 1] == '%') {
            char k = char(std::tolower(static_cast<unsigned char>(raw[pos + 2])));
            std::size_t after = pos + 3;
            if (k == 'd' || k == 'p' || k == 'c' || k == '%') {
                put(k == 'd' ? 0xB0 : k == 'p' ? 0xB1 : k == 'c' ? 0xD8 : '%');
                pos = after;
                continue;
            }
            if (k == 'u' || k == 'o') {
                mark ^= k == 'u' ? MarkUnderline : MarkOverline;
                pos = after;
                continue;
            }
            if (k >= '0' && k <= '9') {
                // %%nnn: up to three digits, the font's code of that number.
                unsigned value = 0;
                std::size_t end = pos + 2;
                while (end < raw.size() && end < pos + 5 && raw[end] >= '0' && raw[end] <= '9')
                    value = value * 10 + unsigned(raw[end++] - '0');
                put(std::uint8_t(value & 0xFF));
                pos = end;
                continue;
            }
        }
        put(FontCode(decoder.Next(raw, pos)));
    }
    return n;
}
