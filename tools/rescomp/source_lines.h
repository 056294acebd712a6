// The resource source cut into lines of tokens: words, numbers and quoted texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rescomp {

struct TToken {
    std::string Text;
    bool Quoted = false;
};

struct TSourceLine {
    int Number = 0; // 1 for the first line
    std::vector<TToken> Tokens;
};

// The lines that hold tokens, comments and blank lines left out. False with error
// "line N: ..." for an unterminated text or a bad escape.
bool SplitLines(std::string_view text, std::vector<TSourceLine>& lines, std::string& error);

} // namespace rescomp
