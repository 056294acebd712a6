// Loading "police.dat": all 256 records or nothing, from the current directory, or else from the
// copy installed with the program.
#include "render/stroke_font.h"
#include "tests/support/run_harness.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

using namespace run_test;
namespace fs = std::filesystem;

// A font whose bytes all differ from a neighbour's, so that a record read from the wrong place
// shows.
std::string PatternFont(std::size_t size, int seed = 0) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + std::size_t(seed)) % 251 + 1);
    return bytes;
}

bool TableHolds(const TStrokeFont& font, const std::string& bytes) {
    return std::memcmp(font.FontGlyphs, bytes.data(), FontFileSize) == 0;
}

bool TableIsEmpty(const TStrokeFont& font) {
    return TableHolds(font, std::string(FontFileSize, '\0'));
}

// The harness makes a scratch folder the current directory and turns the fallback off.
class LoadFontTest : public ::testing::Test {
  protected:
    std::unique_ptr<TStrokeFont> Load() {
        auto font = std::make_unique<TStrokeFont>();
        font->FontLoaded = true;
        std::memset(font->FontGlyphs, 0x55, sizeof font->FontGlyphs); // what a run left
        LoadFont(*font);
        return font;
    }

    TRunHarness run;
};

TEST_F(LoadFontTest, AllRecordsOrNothing) {
    struct Case {
        const char* name;
        std::size_t size;
        bool loaded;
    };
    const Case cases[] = {
        {"exactly 10,240 bytes", FontFileSize, true},
        {"more than that", FontFileSize + 1000, true},
        {"one byte short", FontFileSize - 1, false},
        {"empty", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = PatternFont(c.size);
        run.UseFont(bytes);
        auto font = Load();
        EXPECT_EQ(font->FontLoaded, c.loaded);
        if (c.loaded) {
            EXPECT_TRUE(TableHolds(*font, bytes.substr(0, FontFileSize)));
        }
    }
}

TEST_F(LoadFontTest, MissingFileOrADirectoryOfThatNameLoadsNothing) {
    auto font = Load();
    EXPECT_FALSE(font->FontLoaded);
    EXPECT_TRUE(TableIsEmpty(*font));
    fs::create_directory(run.Folder() / FontFileName);
    font = Load();
    EXPECT_FALSE(font->FontLoaded);
    EXPECT_TRUE(TableIsEmpty(*font));
}

TEST_F(LoadFontTest, EveryLoadReadsTheFileAfresh) {
    const std::string first = PatternFont(FontFileSize, 1);
    run.UseFont(first);
    EXPECT_TRUE(TableHolds(*Load(), first));
    const std::string second = PatternFont(FontFileSize, 2);
    run.UseFont(second);
    EXPECT_TRUE(TableHolds(*Load(), second));
    fs::remove(run.Folder() / FontFileName);
    EXPECT_FALSE(Load()->FontLoaded);
}

// The process keeps the glyphs of a file that had settled when it was read, and reads the file
// again once it changes, even to the same size in the same place.
TEST_F(LoadFontTest, AKeptFontIsReadAgainOnceItsFileChanges) {
    const std::string first = PatternFont(FontFileSize, 5);
    run.UseFont(first);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100)); // older than its times' step
    const std::uint64_t reads = FontFileReads();
    EXPECT_TRUE(TableHolds(*Load(), first));
    EXPECT_EQ(FontFileReads(), reads + 1);
    auto kept = Load();
    EXPECT_TRUE(kept->FontLoaded);
    EXPECT_TRUE(TableHolds(*kept, first));
    EXPECT_EQ(FontFileReads(), reads + 1) << "an unchanged file is not read again";

    const std::string second = PatternFont(FontFileSize, 6);
    run.UseFont(second);
    EXPECT_TRUE(TableHolds(*Load(), second));
    EXPECT_TRUE(TableHolds(*Load(), second)) << "a file changed just now is read every time";
    EXPECT_EQ(FontFileReads(), reads + 3);
    fs::remove(run.Folder() / FontFileName);
    EXPECT_FALSE(Load()->FontLoaded);
    EXPECT_TRUE(TableIsEmpty(*Load()));
}

// The installed copy serves only where the current directory has no font file.
TEST_F(LoadFontTest, TheInstalledCopyServesWhenTheCurrentDirectoryHasNone) {
    const fs::path installed = run.Folder() / "installed";
    fs::create_directory(installed);
    const std::string installedFont = PatternFont(FontFileSize, 3);
    run.Write("installed/police.dat", installedFont);
    SetFontFallbackDirectories({(run.Folder() / "missing").string(), installed.string()});

    auto font = Load();
    EXPECT_TRUE(font->FontLoaded);
    EXPECT_TRUE(TableHolds(*font, installedFont));

    fs::create_directory(run.Folder() / FontFileName);
    font = Load();
    EXPECT_TRUE(font->FontLoaded) << "a directory is no font file";
    EXPECT_TRUE(TableHolds(*font, installedFont));
    fs::remove(run.Folder() / FontFileName);

    const std::string here = PatternFont(FontFileSize, 4);
    run.UseFont(here);
    font = Load();
    EXPECT_TRUE(TableHolds(*font, here));
}

} // namespace
