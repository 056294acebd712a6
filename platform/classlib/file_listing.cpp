/*
 * Matches names against masks and reads a directory into two lists. ListDirectory sends each
 * visible file through MatchesMask, which relies on Glob; subdirectories are listed whatever the
 * mask. The entries keep the order of the directory iterator.
 */
#include "platform/classlib/file_listing.h"

#include <cctype>

namespace classlib {
namespace {

constexpr std::string_view AnyExtension = ".*";

bool SameLetter(char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) ==
           std::toupper(static_cast<unsigned char>(b));
}

// Greedy matching with one backtrack point: the last * seen takes one more character whenever
// the rest fails to match.
bool Glob(std::string_view name, std::string_view mask) {
    // For "aab" against "*ab", the star first takes nothing and "a" matches, then "b" fails on the
    // second "a". The star takes one character, matching resumes at the second "a", and "ab" fits.
    std::size_t n = 0, m = 0;
    std::size_t starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() && (mask[m] == '?' || SameLetter(mask[m], name[n]))) {
            ++m;
            ++n;
        } else if (starMask != std::string_view::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Stars left over match the empty rest of the name.
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

bool IsHidden(const std::string& name) {
    return !name.empty() && name[0] == '.';
}

} // namespace

bool HasWildcard(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

bool MatchesMask(std::string_view name, std::string_view mask) {
    if (Glob(name, mask)) return true;
    // "README" fails "*.*" for want of a dot, then passes as "*".
    return mask.ends_with(AnyExtension) && name.find('.') == std::string_view::npos &&
           Glob(name, mask.substr(0, mask.size() - AnyExtension.size()));
}

std::string MaskExtension(std::string_view mask) {
    std::size_t dot = mask.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string_view extension = mask.substr(dot);
    // "*." would add a bare dot, and "*.d?f" names no single extension; both give empty.
    if (extension.size() < 2 || HasWildcard(extension)) return {};
    return std::string(extension);
}

TDirectoryListing ListDirectory(const std::filesystem::path& directory, std::string_view mask) {
    namespace fs = std::filesystem;
    TDirectoryListing listing;
    // False for the root "/", which has nothing above it.
    listing.HasParent = directory.has_relative_path();
    std::error_code error;
    for (fs::directory_iterator it(directory, fs::directory_options::skip_permission_denied, error),
         end;
         !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (IsHidden(name)) continue;
        std::error_code kindError;
        // An entry whose kind cannot be read goes into neither list.
        if (it->is_directory(kindError))
            listing.Directories.push_back(name);
        else if (!kindError && MatchesMask(name, mask))
            listing.Files.push_back(name);
    }
    return listing;
}

} // namespace classlib
