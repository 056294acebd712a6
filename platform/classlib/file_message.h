// Our own messages about a file name the file, so that the person knows which one is meant; the
// program's original messages keep their texts.
#pragma once

#include <string>

inline std::string NamingFile(const char* message, const std::string& path) {
    return std::string(message) + " \"" + path + "\"";
}
