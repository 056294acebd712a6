// lumivex-dxf-generator SIZE_MB FILE [--lf]: writes a generated drawing of about SIZE_MB
// megabytes (10^6 bytes) to FILE ("-" for standard output), with CR LF line ends unless --lf.
#include "bench/dxf_generator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "--lf") != 0)) {
        std::fprintf(stderr, "usage: %s SIZE_MB FILE [--lf]\n", argv[0]);
        return 2;
    }
    const double megabytes = std::atof(argv[1]);
    if (megabytes <= 0) {
        std::fprintf(stderr, "%s: the size must be a positive number of MB\n", argv[0]);
        return 2;
    }
    DxfGeneratorOptions options;
    options.Bytes = std::size_t(megabytes * 1e6);
    options.CrLf = argc < 4;
    const bool toStdout = std::strcmp(argv[2], "-") == 0;
    std::FILE* out = toStdout ? stdout : std::fopen(argv[2], "wb");
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    const bool written = WriteDxf(out, options);
    if (!toStdout && std::fclose(out) != 0) return 1;
    return written ? 0 : 1;
}
