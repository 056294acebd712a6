// rescomp SOURCE.res OUTPUT.cpp FUNCTION: compiles readable resources into C++ that registers
// them. Exits with 1 when the source is not valid (the message names the line), 2 on a wrong
// command line. The output is replaced only once it is complete.
#include "tools/rescomp/registration_writer.h"
#include "tools/rescomp/resource_source.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr int BadSource = 1;
constexpr int BadCommandLine = 2;

bool ReadFile(const char* path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

bool WriteFileAtomically(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!(out << text) || !out.flush()) return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: rescomp SOURCE.res OUTPUT.cpp FUNCTION\n");
        return BadCommandLine;
    }
    std::string text, error;
    if (!ReadFile(argv[1], text)) {
        std::fprintf(stderr, "rescomp: cannot read %s\n", argv[1]);
        return BadSource;
    }
    rescomp::TResourceFile resources;
    if (!rescomp::ParseResources(text, resources, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return BadSource;
    }
    std::string name = std::filesystem::path(argv[1]).filename().string();
    if (!WriteFileAtomically(argv[2], rescomp::RegistrationSource(resources, argv[3], name))) {
        std::fprintf(stderr, "rescomp: cannot write %s\n", argv[2]);
        return BadSource;
    }
    return 0;
}
