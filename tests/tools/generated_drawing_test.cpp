// The drawings the benchmarks are timed on, release 12 and modern, read by the program as they
// are generated: to their end with no message, drawing something, and recorded into a metafile
// that replays the very picture. A benchmark on a drawing the program refuses measures nothing.
#include "bench/dxf_generator.h"
#include "tests/support/run_harness.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace run_test;
namespace fs = std::filesystem;

const fs::path BuiltFont = fs::path(LUMIVEX_BINARY_DIR) / "police.dat";

std::string Generated(bool modern) {
    char* bytes = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&bytes, &size);
    DxfGeneratorOptions options;
    options.Bytes = 300'000;
    options.Modern = modern;
    const bool written = out && WriteDxf(out, options);
    if (out) std::fclose(out);
    EXPECT_TRUE(written);
    std::string text(bytes ? bytes : "", size);
    std::free(bytes);
    return text;
}

TEST(GeneratedDrawing, ReadToItsEndWithNoMessageAndReplayed) {
    for (bool modern : {false, true}) {
        SCOPED_TRACE(modern ? "modern" : "release 12");
        const std::string text = Generated(modern);
        if (modern) {
            // The kinds its figures are about, and no MTEXT.
            for (const char* kind : {"LWPOLYLINE", "SPLINE", "ELLIPSE", "HATCH"})
                EXPECT_NE(text.find(std::string("\r\n") + kind + "\r\n"), std::string::npos)
                    << kind;
            EXPECT_EQ(text.find("\r\nMTEXT\r\n"), std::string::npos);
        }
        TRunHarness run;
        run.UseDxf(text, "generated.dxf");
        if (fs::exists(BuiltFont)) fs::copy_file(BuiltFont, run.Folder() / "police.dat");
        run.Run(true);
        EXPECT_TRUE(run.Messages().empty());
        EXPECT_GT(Only(run.Trace(), {"LINETO"}).size(), 1000u);
        EXPECT_EQ(DifferingPixels(run.Pixels(), run.PlayedMetafile()), 0);
    }
}

} // namespace
