// The bytes of a text turned into the font's codes: the code pages that $DWGCODEPAGE names, UTF-8
// from AC1021 on, the \U+ and \M+ escapes and the %% codes, and "?" for what the font lacks.
#include "render/text_encoding.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct TEncodingCase {
    const char* name;
    const char* version;
    const char* codePage;
    std::string raw;
    std::string codes;
};

void PrintTo(const TEncodingCase& c, std::ostream* os) {
    *os << c.name;
}

std::string Decoded(const TTextDecoder& decoder, std::string_view raw,
                    std::string* marks = nullptr) {
    std::uint8_t codes[256], marked[256];
    std::size_t n = DecodeText(decoder, raw, codes, marked, sizeof codes);
    if (marks) marks->assign(reinterpret_cast<const char*>(marked), n);
    return {reinterpret_cast<const char*>(codes), n};
}

class Encoding : public testing::TestWithParam<TEncodingCase> {};

TEST_P(Encoding, MapsTheBytesToTheFontsCodes) {
    const TEncodingCase& c = GetParam();
    TTextDecoder decoder;
    decoder.Choose(c.version, c.codePage);
    EXPECT_EQ(Decoded(decoder, c.raw), c.codes);
}

INSTANTIATE_TEST_SUITE_P(
    Text, Encoding,
    testing::Values(
        // Without a header the bytes are the font's codes, those 1252 leaves undefined included.
        TEncodingCase{"NoHeader", "", "", "A\xC9\x81", "A\xC9\x81"},
        TEncodingCase{"Ansi1252", "AC1015", "ANSI_1252", "\xE9\x80", "\xE9\x80"},
        TEncodingCase{"LowerCaseName", "AC1015", "ansi_1252", "\xE9", "\xE9"},
        TEncodingCase{"Ansi1250", "AC1015", "ANSI_1250", "\x8A\xB9\xE9", "\x8A?\xE9"},
        TEncodingCase{"Ansi1251", "AC1015", "ANSI_1251", "\xB0\xC0", "\xB0?"},
        TEncodingCase{"Ansi1253", "AC1015", "ANSI_1253", "\xE1", "?"},
        TEncodingCase{"Ansi1254", "AC1015", "ANSI_1254", "\xE7\xFD", "\xE7?"},
        TEncodingCase{"Ansi1255", "AC1015", "ANSI_1255", "\xE0", "?"},
        TEncodingCase{"Ansi1256", "AC1015", "ANSI_1256", "\xE9", "\xE9"},
        TEncodingCase{"Ansi1257", "AC1015", "ANSI_1257", "\xD6\xE0", "\xD6?"},
        TEncodingCase{"Ansi1258", "AC1015", "ANSI_1258", "\xE9\xC3", "\xE9?"},
        TEncodingCase{"Ansi874", "AC1015", "ANSI_874", "\xA1", "?"},
        TEncodingCase{"Dos437", "AC1009", "DOS437", "\x82\xF8", "\xE9\xB0"},
        TEncodingCase{"Dos850", "AC1009", "DOS850", "\x9C", "\xA3"},
        // A double-byte character is one code; a single byte stays one.
        TEncodingCase{"Ansi932", "AC1014", "ANSI_932",
                      "\x83\x41"
                      "B\x81\x8B",
                      "?B\xB0"},
        // Pages named by their other names: Mac Roman's e acute, Big5's first ideograph.
        TEncodingCase{"MacintoshByName", "AC1015", "MACINTOSH", "\x8E", "\xE9"},
        TEncodingCase{"Big5ByName", "AC1015", "BIG5",
                      "\xA4\x40"
                      "B",
                      "?B"},
        TEncodingCase{"UnknownPageFallsBackTo1252", "AC1015", "KLINGON", "\xE9", "\xE9"},
        TEncodingCase{"UndefinedPageFallsBackTo1252", "AC1018", "UNDEFINED", "\xE9", "\xE9"},
        // UTF-8 from AC1021 on, whatever the code page says.
        TEncodingCase{"Utf8", "AC1021", "ANSI_1252", "\xC3\xA9\xE2\x82\xAC", "\xE9\x80"},
        TEncodingCase{"Utf8Later", "AC1032", "ANSI_1251", "\xC2\xB0", "\xB0"},
        TEncodingCase{"Utf8MissingInTheFont", "AC1024", "", "\xE3\x81\x82\xF0\x9F\x98\x80", "??"},
        TEncodingCase{"Utf8InvalidBytes", "AC1021", "",
                      "a\xC3"
                      "b\xFF\xC0\xAF",
                      "a?b???"},
        TEncodingCase{"Utf8Surrogate", "AC1021", "", "\xED\xA0\x80", "?"},
        TEncodingCase{"Utf8CutShort", "AC1021", "", "a\xE2\x82", "a??"},
        // Before AC1021 UTF-8 bytes are two characters of the code page.
        TEncodingCase{"Utf8BytesInAnOldFile", "AC1018", "ANSI_1252", "\xC3\xA9", "\xC3\xA9"},
        // The escapes and the special codes.
        TEncodingCase{"UnicodeEscape", "AC1015", "", "\\U+00B0\\u+00e9", "\xB0\xE9"},
        TEncodingCase{"UnicodeEscapeNotInTheFont", "AC1015", "", "\\U+03BB", "?"},
        TEncodingCase{"DiameterEscapes", "AC1015", "", "\\U+2205\\U+2300", "\xD8\xD8"},
        TEncodingCase{"UnicodeEscapeWithoutDigits", "AC1015", "", "\\U+", "\\U+"},
        TEncodingCase{"UnicodeEscapeSurrogate", "AC1015", "", "\\U+D800", "?"},
        TEncodingCase{"UnicodeEscapeTakesFourDigits", "AC1015", "", "\\U+FFFFFFFF", "?FFFF"},
        TEncodingCase{"DoubleByteEscape", "AC1015", "", "\\M+1818B\\M+18341", "\xB0?"},
        TEncodingCase{"DoubleByteEscapeOfNoPage", "AC1015", "", "\\M+9818B", "\\M+9818B"},
        TEncodingCase{"SpecialCodes", "AC1015", "", "%%d%%P%%c%%%", "\xB0\xB1\xD8%"},
        TEncodingCase{"SpecialCodeByNumber", "AC1015", "", "%%065%%1770",
                      "A\xB1"
                      "0"},
        TEncodingCase{"NotASpecialCode", "AC1015", "", "%d%%z 50%", "%d%%z 50%"},
        TEncodingCase{"LinesSwitchedAreNoCharacters", "AC1015", "", "%%ua%%o", "a"}),
    [](const auto& param) { return param.param.name; });

// %%u and %%o switch their line on and off for the characters that follow.
TEST(Encoding, UnderAndOverlineMarkTheirCharacters) {
    TTextDecoder decoder;
    std::string marks;
    EXPECT_EQ(Decoded(decoder, "a%%ub%%oc%%ud%%oe", &marks), "abcde");
    EXPECT_EQ(marks,
              std::string({0, MarkUnderline, MarkUnderline | MarkOverline, MarkOverline, 0}));
}

// The decoded codes are cut at the room given.
TEST(Encoding, StopsAtItsCapacity) {
    TTextDecoder decoder;
    std::uint8_t codes[3], marks[3];
    EXPECT_EQ(DecodeText(decoder, "%%dabcdef", codes, marks, 3), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(codes), 3), "\xB0"
                                                                    "ab");
}

} // namespace
