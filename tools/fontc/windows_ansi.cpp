/*
 * Turns one UTF-8 character into its single-byte Windows ANSI code. ReadAnsiCharacter first
 * decodes a code point, moving the caller's position past it, and then looks for its code:
 * directly where the two numberings agree, otherwise by searching a table of the 32 codes that
 * differ.
 */
#include "tools/fontc/windows_ansi.h"

#include <array>

namespace fontc {

namespace {

constexpr char32_t NoCharacter = 0;
constexpr int ExtrasFirstCode = 0x80;
constexpr int ExtrasEndCode = 0xA0; // from here on the code is the Unicode code point
constexpr int AnsiEndCode = 0x100;

// What codes 0x80 ... 0x9F stand for; the five unassigned codes hold nothing.
constexpr std::array<char32_t, ExtrasEndCode - ExtrasFirstCode> Extras = {
    0x20AC,      NoCharacter, 0x201A, 0x0192, 0x201E, 0x2026,      0x2020, 0x2021, // 80 ... 87
    0x02C6,      0x2030,      0x0160, 0x2039, 0x0152, NoCharacter, 0x017D, NoCharacter,
    NoCharacter, 0x2018,      0x2019, 0x201C, 0x201D, 0x2022,      0x2013, 0x2014, // 90 ... 97
    0x02DC,      0x2122,      0x0161, 0x203A, 0x0153, NoCharacter, 0x017E, 0x0178,
};

struct Utf8Lead {
    unsigned char Mask; // bits of the lead byte that carry the value
    int Continuations;  // bytes that follow it
    char32_t Smallest;  // smallest value this length may encode (no overlong forms)
};

// 0xE2 matches the third pattern, so two bytes follow. A stray continuation byte (0x80 to 0xBF) or
// one from 0xF8 up cannot start a character.
std::optional<Utf8Lead> LeadOf(unsigned char byte) {
    if (byte < 0x80) return Utf8Lead{0x7F, 0, 0};
    if ((byte & 0xE0) == 0xC0) return Utf8Lead{0x1F, 1, 0x80};
    if ((byte & 0xF0) == 0xE0) return Utf8Lead{0x0F, 2, 0x800};
    if ((byte & 0xF8) == 0xF0) return Utf8Lead{0x07, 3, 0x10000};
    return std::nullopt;
}

// The bytes E2 82 AC give 0x2, then 0x82, then 0x20AC. pos moves only when the whole character is
// valid.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos) {
    if (pos >= text.size()) return std::nullopt;
    std::optional<Utf8Lead> lead = LeadOf(static_cast<unsigned char>(text[pos]));
    if (!lead || text.size() - pos <= static_cast<std::size_t>(lead->Continuations))
        return std::nullopt;
    char32_t value = static_cast<unsigned char>(text[pos]) & lead->Mask;
    const auto continuations = static_cast<std::size_t>(lead->Continuations);
    for (std::size_t i = 1; i <= continuations; ++i) {
        auto byte = static_cast<unsigned char>(text[pos + i]);
        if ((byte & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (byte & 0x3F);
    }
    // C1 81 would decode to 0x41, which fits in one byte, so it is refused.
    if (value < lead->Smallest) return std::nullopt;
    pos += 1 + continuations;
    return value;
}

std::optional<int> AnsiCodeOf(char32_t ch) {
    if (ch < ExtrasFirstCode || (ch >= ExtrasEndCode && ch < AnsiEndCode))
        return static_cast<int>(ch);
    // The index is the distance from 0x80: 0x20AC is at 0 and gives 128. Code points 0x80 to 0x9F
    // are not in the table and get no code.
    for (std::size_t i = 0; i < Extras.size(); ++i)
        if (Extras[i] != NoCharacter && Extras[i] == ch)
            return ExtrasFirstCode + static_cast<int>(i);
    return std::nullopt;
}

} // namespace

std::optional<int> ReadAnsiCharacter(std::string_view text, std::size_t& pos) {
    std::optional<char32_t> ch = DecodeUtf8(text, pos);
    if (!ch) return std::nullopt;
    return AnsiCodeOf(*ch);
}

} // namespace fontc
