/*
 * Checks what ExitProcess does on its way out, each time in a child process so that the test
 * program survives. The first child leaves unflushed text and an open recording behind, and the
 * parent reads the files they produce. The second shows a filter changing the exit code.
 */
#include "platform/gdi/gdi_objects.h"
#include "platform/user/program.h"
#include "platform/user/user.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A recording that leaves a mark when it is abandoned.
class MarkingRecording : public platform::gdi::MetafileRecording {
  public:
    explicit MarkingRecording(fs::path mark) : mark_(std::move(mark)) {}
    // The mark is written only here, so finding the file proves that the recording was destroyed.
    ~MarkingRecording() override { std::ofstream(mark_) << "abandoned"; }
    void SelectObject(HGDIOBJ, platform::gdi::ObjectKind) override {}
    void MoveTo(std::int16_t, std::int16_t) override {}
    void LineTo(std::int16_t, std::int16_t) override {}
    void Polygon(const POINT*, int) override {}
    void ObjectDeleted(HGDIOBJ) override {}

  private:
    fs::path mark_;
};

// A missing file reads as an empty string, so it fails the comparison instead of throwing.
std::string Contents(const fs::path& path) {
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

TEST(ExitProcessDeathTest, EndsWithTheCodeAfterFlushingOutputAndAbandoningRecordings) {
    // The child must see the parent's folder, which a child started afresh would not.
    GTEST_FLAG_SET(death_test_style, "fast");
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("lumivex_exit_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path output = dir / "output.txt", mark = dir / "mark.txt";
    EXPECT_EXIT(
        {
            std::FILE* file = std::fopen(output.c_str(), "w");
            std::fputs("buffered", file); // neither flushed nor closed
            platform::gdi::CreateRecordingDC(std::make_unique<MarkingRecording>(mark));
            ExitProcess(3);
        },
        testing::ExitedWithCode(3), "");
    EXPECT_EQ(Contents(output), "buffered");
    EXPECT_EQ(Contents(mark), "abandoned");
    fs::remove_all(dir);

    // The filter is set in the child and never touches the parent. It turns 0 into 4 and passes
    // other codes on.
    EXPECT_EXIT(
        {
            platform::user::SetExitFilter([](UINT code) { return code == 0 ? 4u : code; });
            ExitProcess(0);
        },
        testing::ExitedWithCode(4), "");
}

} // namespace
