// The MTEXT of drawings written by other programs, drawn end to end with the program's font:
// each file draws more than the same file whose MTEXT keywords are made unknown, says nothing,
// and ends as a drawn run ends. Skipped, saying so, without the shared corpus beside the source.
#include "tests/support/drawn_calls.h"
#include "tests/support/run_harness.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

using namespace run_test;
namespace fs = std::filesystem;

const fs::path Modern = fs::path(LUMIVEX_SOURCE_DIR) / ".." / "shared" / "corpus" / "modern";
const fs::path BuiltFont = fs::path(LUMIVEX_BINARY_DIR) / "police.dat";

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The text with every MTEXT keyword line made into one that no state knows.
std::string WithoutMText(std::string text) {
    for (std::string_view end : {"\r\n", "\n"}) {
        std::string keyword = std::string(end) + "MTEXT" + std::string(end);
        std::string unknown = std::string(end) + "MTEXX" + std::string(end);
        for (std::size_t at = text.find(keyword); at != std::string::npos;
             at = text.find(keyword, at + 1))
            text.replace(at, keyword.size(), unknown);
    }
    return text;
}

std::size_t Strokes(const std::string& text) {
    TRunHarness run;
    run.UseDxf(text, "corpus.dxf");
    fs::copy_file(BuiltFont, run.Folder() / "police.dat");
    run.Run(true);
    EXPECT_TRUE(run.Messages().empty());
    EXPECT_EQ(run.Beeps(), std::vector<UINT>{1000});
    return Segments(run.Trace()).size();
}

class ModernMText : public testing::TestWithParam<const char*> {};

TEST_P(ModernMText, IsDrawn) {
    const fs::path file = Modern / GetParam();
    if (!fs::exists(file)) GTEST_SKIP() << "needs " << file.lexically_normal();
    if (!fs::exists(BuiltFont)) GTEST_SKIP() << "needs the built font " << BuiltFont;
    const std::string stored = ReadBytes(file);
    EXPECT_GT(Strokes(stored), Strokes(WithoutMText(stored)));
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, ModernMText,
    testing::Values("r14-cp932-dimensions-text-alignment.dxf",
                    "r2004-entity-sampler-truecolor-mtext-stacking.dxf",
                    "r2007-mtext-zero-extents.dxf",
                    "r2013-flange-drawing-paperspace-titleblock.dxf",
                    "r2013-leaders-multileaders-no-extents.dxf",
                    "r2013-mtext-inline-formatting-codes.dxf",
                    "r2018-entity-sampler-dims-hatch-rays-mirrored-insert.dxf"));

} // namespace
