#include "render/stroke_font.h"

#include <cerrno>
#include <cstring>
#include <ctime>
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
int OpenFile(const char* path, struct stat& info) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd >= 0 && (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::int64_t Nanoseconds(const timespec& t) {
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// What tells one version of a font file from another.
struct TFontStamp {
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    std::int64_t Modified = 0;
    std::int64_t Changed = 0;
    bool operator==(const TFontStamp&) const = default;
};

TFontStamp StampOf(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size, Nanoseconds(info.st_mtim),
            Nanoseconds(info.st_ctim)};
}

// A file's times tick in steps of the system's clock, some milliseconds: a file written again
// within the step that it was read in keeps its stamp. The glyphs read are kept only from a file
// that had not changed for this long when it was read, so that any change after it shows.
constexpr std::int64_t SettledNanoseconds = 1'000'000'000;

// The glyphs of the last font file read, kept by the process: every run loads the font, twice
// when it measures first, and it is read again only when its path or its stamp differs.
struct TKeptFont {
    bool Kept = false;
    std::string Path;
    TFontStamp Stamp;
    TStrokeFont Font;
};

TKeptFont& Kept() {
    static TKeptFont kept;
    return kept;
}

std::uint64_t fontFileReads = 0;

// Loads the font at path; false, with nothing read, when there is no font file there.
bool LoadFrom(const std::string& path, TStrokeFont& font) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
    TKeptFont& kept = Kept();
    if (kept.Kept && kept.Path == path && kept.Stamp == StampOf(info)) {
        font = kept.Font;
        return true;
    }
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    const int fd = OpenFile(path.c_str(), info);
    if (fd < 0) return false;
    ++fontFileReads;
    font.FontLoaded = false;
    std::memset(font.FontGlyphs, 0, sizeof font.FontGlyphs);
    // The glyphs in one piece (the records follow each other without a gap), not through stdio
    // record by record.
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
    const TFontStamp stamp = StampOf(info);
    const std::int64_t settled = Nanoseconds(now) - SettledNanoseconds;
    kept.Kept = stamp.Modified < settled && stamp.Changed < settled;
    if (kept.Kept) {
        kept.Path = path;
        kept.Stamp = stamp;
        kept.Font = font;
    }
    return true;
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
    if (LoadFrom(FontFileName, font)) return;
    for (const std::string& dir : FontFallbackDirectories())
        if (LoadFrom((std::filesystem::path(dir) / FontFileName).string(), font)) return;
    font.FontLoaded = false;
    std::memset(font.FontGlyphs, 0, sizeof font.FontGlyphs);
}

std::uint64_t FontFileReads() {
    return fontFileReads;
}
