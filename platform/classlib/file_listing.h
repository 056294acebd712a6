// What the file-open dialog lists: the files of a directory that match a mask, ignoring case as
// the original platform's file system did, and the directory's subdirectories.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace classlib {

bool HasWildcard(std::string_view text); // * or ?

// * stands for any run of characters, ? for one; letters match ignoring case. A mask ending in
// ".*" also takes names without any dot, so "*.*" lists every file.
bool MatchesMask(std::string_view name, std::string_view mask);

// The extension a name without one gets: ".dxf" for "*.dxf"; empty when the mask has no
// extension or a wildcard in it.
std::string MaskExtension(std::string_view mask);

struct TDirectoryListing {
    std::vector<std::string> Files;       // names that match the mask
    std::vector<std::string> Directories; // names of the subdirectories
    bool HasParent = false;
};

// Hidden entries (a leading dot) are left out; entries that cannot be read are skipped.
TDirectoryListing ListDirectory(const std::filesystem::path& directory, std::string_view mask);

} // namespace classlib
