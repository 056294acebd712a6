// Drawings written by other programs: each is read to its end as it is stored, with its lines
// ended by CR LF and with LF alone, and the three give the same drawing. They are the shared
// corpus, ../shared/corpus beside the source folder (the CI clone has it there); without it the
// test is skipped and says so. Its own executable, test_corpus, carries the CTest label "corpus".
#include "tests/support/drawn_calls.h"
#include "tests/support/run_harness.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

using namespace run_test;
namespace fs = std::filesystem;

const fs::path Corpus = fs::path(LUMIVEX_SOURCE_DIR) / ".." / "shared" / "corpus";
// The program's font, when it has been built, so that the texts are drawn too.
const fs::path BuiltFont = fs::path(LUMIVEX_BINARY_DIR) / "police.dat";

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every line end, CR LF or LF, made into lineEnd.
std::string WithLineEnds(const std::string& text, std::string_view lineEnd) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\n')
            out += lineEnd;
        else
            out += text[i];
    }
    return out;
}

TEST(Corpus, EveryDrawingReadsTheSameWithEitherLineEnd) {
    if (!fs::is_directory(Corpus))
        GTEST_SKIP() << "needs the shared corpus, which is not at " << Corpus.lexically_normal();
    int drawings = 0, drawingSomething = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(Corpus)) {
        if (entry.path().extension() != ".dxf") continue;
        ++drawings;
        const std::string name = entry.path().filename().string();
        const std::string stored = ReadBytes(entry.path());
        std::vector<std::vector<std::string>> traces;
        for (const std::string& text :
             {stored, WithLineEnds(stored, "\r\n"), WithLineEnds(stored, "\n")}) {
            TRunHarness run;
            run.UseDxf(text, "corpus.dxf");
            if (fs::exists(BuiltFont)) fs::copy_file(BuiltFont, run.Folder() / "police.dat");
            run.Run(true);
            EXPECT_TRUE(run.Messages().empty()) << name;
            EXPECT_EQ(run.Beeps(), std::vector<UINT>{1000}) << name;
            traces.push_back(run.Trace());
        }
        if (!DrawingRecords(traces[0]).empty()) ++drawingSomething;
        EXPECT_EQ(traces[1], traces[0]) << name << " with CR LF";
        EXPECT_EQ(traces[2], traces[0]) << name << " with LF";
    }
    EXPECT_GT(drawingSomething, drawings / 2); // one of them has an empty ENTITIES section
}

// The modern drawings (R13 and later) end to end: read without a message, and the metafile
// replays the picture on the window.
TEST(Corpus, ModernDrawingsDrawAndTheirMetafilesReplayThem) {
    const fs::path modern = Corpus / "modern";
    if (!fs::is_directory(modern))
        GTEST_SKIP() << "needs the shared corpus, which is not at " << modern.lexically_normal();
    for (const fs::directory_entry& entry : fs::directory_iterator(modern)) {
        if (entry.path().extension() != ".dxf") continue;
        const std::string name = entry.path().filename().string();
        TRunHarness run;
        run.UseDxf(ReadBytes(entry.path()), "corpus.dxf");
        if (fs::exists(BuiltFont)) fs::copy_file(BuiltFont, run.Folder() / "police.dat");
        run.Run(true);
        EXPECT_TRUE(run.Messages().empty()) << name;
        EXPECT_EQ(DifferingPixels(run.Pixels(), run.PlayedMetafile()), 0) << name;
    }
}

} // namespace
