// A line of text as the DXF reader keeps it, and as names and texts travel through a run: at most
// 255 characters in a fixed buffer, so that nothing is allocated per pair.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

constexpr int MaxLineLength = 255;
// Room past the kept characters, so that a line can be copied 16 bytes at a time.
constexpr int LineSlack = 16;

// The text of one line, kept in a fixed buffer: longer lines are cut by the reader.
struct TLineText {
    char Text[MaxLineLength + LineSlack] = {};
    std::uint8_t Length = 0;

    TLineText() = default;
    TLineText(const TLineText&) = default;
    // Copies the characters in use only, which are few for most lines, not the whole buffer:
    // names and texts are copied for every entity. What lies past Length is never read.
    TLineText& operator=(const TLineText& other) {
        if (this != &other) std::memcpy(Text, other.Text, other.Length);
        Length = other.Length;
        return *this;
    }
    void Clear() { Length = 0; }

    std::string_view View() const { return {Text, Length}; }
    bool Empty() const { return Length == 0; }
    friend bool operator==(const TLineText& line, std::string_view text) {
        return line.View() == text;
    }
};
