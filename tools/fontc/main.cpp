// fontc SOURCE OUTPUT: compiles a stroke-font source into police.dat.
#include "tools/fontc/font_source.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

constexpr int ExitFailure = 1;

bool ReadWholeFile(const char* path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream contents;
    // For an empty file this sets the fail bit of contents, not of in, so the file is read as
    // empty text and not reported as unreadable.
    contents << in.rdbuf();
    text = contents.str();
    return !in.bad();
}

// Writes beside the target and renames, so a failed build never leaves half a font behind.
bool WriteWholeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    // The suffix is added to the whole name, giving "police.dat.partial" in the same folder, so
    // the rename does not have to cross file systems.
    std::filesystem::path partial = path;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // A failed open or write leaves the stream in a failed state, so this one test covers them
        // too. The enclosing braces close the file before it is renamed.
        if (!out.flush()) return false;
    }
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    return !error;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: fontc SOURCE OUTPUT\n";
        return ExitFailure;
    }
    std::string source;
    if (!ReadWholeFile(argv[1], source)) {
        std::cerr << "fontc: cannot read " << argv[1] << "\n";
        return ExitFailure;
    }
    fontc::FontCompileResult result = fontc::CompileFontSource(source, argv[1]);
    // A rejected source ends here, before the output file is touched.
    if (!result.Ok()) {
        std::cerr << result.Error << "\n";
        return ExitFailure;
    }
    if (!WriteWholeFile(argv[2], result.Image)) {
        std::cerr << "fontc: cannot write " << argv[2] << "\n";
        return ExitFailure;
    }
    return 0;
}
