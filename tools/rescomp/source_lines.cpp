/*
 * Cuts the text into lines and each line into tokens, working on views and copying only the
 * characters that go into a token. Lines are counted before empty ones are dropped, so the numbers
 * match the source. The first bad line stops the work, with the lines before it already in the
 * result.
 */
#include "tools/rescomp/source_lines.h"

namespace rescomp {
namespace {

constexpr std::string_view CommentStart = "//";

// The carriage return counts as blank so that lines ending in CR LF read the same.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string At(int line, const std::string& message) {
    return "line " + std::to_string(line) + ": " + message;
}

// A quoted text from just after its opening quote; pos ends after the closing quote.
bool ReadQuoted(std::string_view line, std::size_t& pos, std::string& text) {
    while (pos < line.size()) {
        char c = line[pos++];
        if (c == '"') return true;
        if (c == '\\') {
            // Only a quote or a backslash may follow a backslash. A backslash at the end of the
            // line fails too, before anything past it is read.
            if (pos >= line.size() || (line[pos] != '"' && line[pos] != '\\')) return false;
            c = line[pos++];
        }
        text += c;
    }
    return false;
}

bool SplitLine(std::string_view line, int number, TSourceLine& out, std::string& error) {
    out.Number = number;
    std::size_t pos = 0;
    while (pos < line.size()) {
        if (IsBlank(line[pos])) {
            // Comments are looked for only where a token could start: a//b is one word, and //
            // inside quotes is text.
            ++pos;
        } else if (line.substr(pos).starts_with(CommentStart)) {
            break;
        } else if (line[pos] == '"') {
            TToken token{"", true};
            ++pos;
            if (!ReadQuoted(line, pos, token.Text)) {
                error = At(number, "unterminated text or bad escape");
                return false;
            }
            // Added even when empty, so "" counts as a value.
            out.Tokens.push_back(token);
        } else {
            std::size_t start = pos;
            // A quote ends the word as a blank does: ab"c" gives the word ab and the text c.
            while (pos < line.size() && !IsBlank(line[pos]) && line[pos] != '"')
                ++pos;
            out.Tokens.push_back({std::string(line.substr(start, pos - start)), false});
        }
    }
    return true;
}

} // namespace

bool SplitLines(std::string_view text, std::vector<TSourceLine>& lines, std::string& error) {
    int number = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a line break this was the last line, and the empty view ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        TSourceLine split;
        if (!SplitLine(line, ++number, split, error)) return false;
        if (!split.Tokens.empty()) lines.push_back(std::move(split));
    }
    return true;
}

} // namespace rescomp
