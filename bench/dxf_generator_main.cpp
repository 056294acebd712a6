// lumivex-dxf-generator SIZE_MB FILE [--lf] [--modern]: writes a generated drawing of about
// SIZE_MB megabytes (10^6 bytes) to FILE ("-" for standard output), with CR LF line ends unless
// --lf; the modern drawing (light polylines, splines, ellipses, hatches) with --modern.
// lumivex-dxf-generator --fanout FILE [--array] [--fit]: the fan-out drawing of ten insertions a
// level over twelve levels (WriteFanOutDxf), one INSERT of ten copies a level with --array,
// without the header's extents with --fit.
#include "bench/dxf_generator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int FanOut(int argc, char** argv) {
    FanOutOptions options;
    bool flagsOk = argc >= 3;
    for (int i = 3; i < argc; ++i)
        if (std::strcmp(argv[i], "--array") == 0)
            options.Array = true;
        else if (std::strcmp(argv[i], "--fit") == 0)
            options.HeaderExtents = false;
        else
            flagsOk = false;
    if (!flagsOk) {
        std::fprintf(stderr, "usage: %s --fanout FILE [--array] [--fit]\n", argv[0]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    const bool written = WriteFanOutDxf(out, options);
    return std::fclose(out) == 0 && written ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--fanout") == 0) return FanOut(argc, argv);
    DxfGeneratorOptions options;
    bool flagsOk = argc >= 3;
    for (int i = 3; i < argc; ++i)
        if (std::strcmp(argv[i], "--lf") == 0)
            options.CrLf = false;
        else if (std::strcmp(argv[i], "--modern") == 0)
            options.Modern = true;
        else
            flagsOk = false;
    if (!flagsOk) {
        std::fprintf(stderr, "usage: %s SIZE_MB FILE [--lf] [--modern]\n", argv[0]);
        return 2;
    }
    const double megabytes = std::atof(argv[1]);
    if (megabytes <= 0) {
        std::fprintf(stderr, "%s: the size must be a positive number of MB\n", argv[0]);
        return 2;
    }
    options.Bytes = std::size_t(megabytes * 1e6);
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
