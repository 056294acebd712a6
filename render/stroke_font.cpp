#include "render/stroke_font.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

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
std::FILE* OpenFile(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    struct stat info;
    if (f && (::fstat(::fileno(f), &info) != 0 || S_ISDIR(info.st_mode))) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}

std::FILE* OpenFontFile() {
    if (std::FILE* f = OpenFile(FontFileName)) return f;
    for (const std::string& dir : FontFallbackDirectories())
        if (std::FILE* f = OpenFile((std::filesystem::path(dir) / FontFileName).c_str())) return f;
    return nullptr;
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
    std::FILE* file = OpenFontFile();
    if (!file) return;
    bool whole = true;
    for (TGlyphRecord& glyph : font.FontGlyphs) {
        if (std::fread(glyph.Codes, GlyphRecordSize, 1, file) != 1) {
            whole = false;
            break;
        }
    }
    std::fclose(file);
    font.FontLoaded = whole;
}
