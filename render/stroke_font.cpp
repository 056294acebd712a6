#include "render/stroke_font.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::vector<std::string> DefaultFallbackDirectories() {
    std::vector<std::string> dirs;
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        dirs.push_back(exe.parent_path().string());
        // An installed program whose prefix was chosen at install time, not when it was built.
        dirs.push_back((exe.parent_path().parent_path() / "share" / "lumivex").string());
    }
#ifdef LUMIVEX_DATA_DIR
    dirs.push_back(LUMIVEX_DATA_DIR);
#endif
    return dirs;
}

std::optional<std::vector<std::string>>& FallbackOverride() {
    static std::optional<std::vector<std::string>> dirs;
    return dirs;
}

// Linux opens a directory for reading too; a directory of the font's name is no font file, and
// must not hide the installed copy.
int OpenFile(const char* path) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (fd >= 0 && (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int OpenFontFile() {
    if (int fd = OpenFile(FontFileName); fd >= 0) return fd;
    for (const std::string& dir : FontFallbackDirectories())
        if (int fd = OpenFile((std::filesystem::path(dir) / FontFileName).c_str()); fd >= 0)
            return fd;
    return -1;
}

} // namespace

const std::vector<std::string>& FontFallbackDirectories() {
    static const std::vector<std::string> defaults = DefaultFallbackDirectories();
    return FallbackOverride() ? *FallbackOverride() : defaults;
}

void SetFontFallbackDirectories(std::vector<std::string> directories) {
    FallbackOverride() = std::move(directories);
}

void LoadFont(TStrokeFont& font) {
    font.FontLoaded = false;
    std::memset(font.FontGlyphs, 0, sizeof font.FontGlyphs);
    const int fd = OpenFontFile();
    if (fd < 0) return;
    // The glyphs in one piece (the records follow each other without a gap), not through stdio
    // record by record: every run reads them, twice when it measures first.
    static_assert(sizeof font.FontGlyphs == FontFileSize);
    auto* into = reinterpret_cast<char*>(font.FontGlyphs);
    std::size_t got = 0;
    while (got < sizeof font.FontGlyphs) {
        const ssize_t n = ::read(fd, into + got, sizeof font.FontGlyphs - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += std::size_t(n);
    }
    ::close(fd);
    font.FontLoaded = got == sizeof font.FontGlyphs;
}
