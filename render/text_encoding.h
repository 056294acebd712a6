// From the bytes of a DXF text to the codes of the stroke font, whose 256 glyphs are the Windows
// ANSI (1252) set: the file's code page, or UTF-8 from AC1021 on, decoded to code points, then
// every code point that the font can show mapped to its glyph and every other one to "?".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// What a code point that the font lacks is drawn as.
constexpr std::uint8_t MissingGlyph = '?';

// Marks that a code of the text carries besides its glyph.
enum : std::uint8_t {
    MarkUnderline = 1,
    MarkOverline = 2,
    MarkStrikeThrough = 4,
};

class TTextDecoder {
  public:
    TTextDecoder();
    ~TTextDecoder();
    TTextDecoder(const TTextDecoder&) = delete;
    TTextDecoder& operator=(const TTextDecoder&) = delete;

    // Chooses how the bytes of the file are read: UTF-8 for AC1021 and later versions, else the
    // code page that $DWGCODEPAGE names (ANSI_1252 when it names none that is known).
    void Choose(std::string_view acadVersion, std::string_view codePage);
    // Back to ANSI_1252, as a run begins.
    void Reset();

    // The code point that begins at pos, pos moved past it; one that cannot be read is U+FFFD.
    char32_t Next(std::string_view bytes, std::size_t& pos) const;

    // The code point of a double-byte character of an \M+n escape (n: 1 Japanese, 2 Traditional
    // Chinese, 3 Korean, 4 Johab, 5 Simplified Chinese); U+FFFD when there is none.
    static char32_t FromDoubleByte(int page, unsigned bytes);

  private:
    enum class TKind { SingleByte, DoubleByte, Utf8 };
    TKind Kind = TKind::SingleByte;
    char32_t Single[256] = {};
    void* DoubleByte = nullptr; // iconv handle of a double-byte page, UCS-4 out
    void SetSingleByte(const char* name);
    bool TakeMade(const char* name); // a table made before for the page, when there is one
};

// The font code of a code point: ASCII as it is, the rest by the font's ANSI set, "?" when it has
// none.
std::uint8_t FontCode(char32_t c);

// The font codes of a TEXT string: its bytes decoded, the escapes \U+XXXX and \M+nXXXX and the
// codes %%d (degree), %%p (plus or minus), %%c (diameter), %%% and %%nnn read as one character
// each; %%u and %%o switch the under- and overline of the codes that follow. At most capacity
// codes are written, with their marks; the number written is returned.
std::size_t DecodeText(const TTextDecoder& decoder, std::string_view raw, std::uint8_t* codes,
                       std::uint8_t* marks, std::size_t capacity);

// Reads one of the escapes \U+XXXX or \M+nXXXX at pos (which holds the backslash): true with its
// code point and pos moved past it, false (pos unmoved) when the text there is no such escape.
bool ReadUnicodeEscape(const TTextDecoder& decoder, std::string_view raw, std::size_t& pos,
                       char32_t& c);
