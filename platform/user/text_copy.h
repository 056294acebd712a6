// Inside USER: copying a string into a caller's buffer, as the text calls do.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

namespace platform::user {

// Copies at most size - 1 characters and a NUL; returns the number of characters copied.
inline int CopyText(const std::string& text, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    int n = std::min(int(text.size()), size - 1);
    std::memcpy(buffer, text.data(), std::size_t(n));
    buffer[n] = '\0';
    return n;
}

} // namespace platform::user
