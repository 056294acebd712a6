// Characters of the font source are UTF-8; glyphs are indexed by their Windows ANSI (cp1252) code.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace fontc {

// Decodes the UTF-8 character at text[pos] and advances pos past it. Gives its Windows ANSI
// code, or nothing when the bytes are not valid UTF-8 or the character has no such code.
std::optional<int> ReadAnsiCharacter(std::string_view text, std::size_t& pos);

} // namespace fontc
