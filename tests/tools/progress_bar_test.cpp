// The progress bar of lumivex-convert: where its numbers come from, what a frame says, and when it
// is shown: on a terminal, for a large DXF, cleared before each message line and at the end.
#include "tests/tools/converter_process.h"
#include "tests/tools/generated_dxf.h"
#include "tools/lumivex-convert/file_progress.h"

#include <pty.h>
#include <unistd.h>

namespace {

using namespace convert_process;
using Lines = std::vector<std::string>;

TEST(FileProgress, IsTheOffsetOfTheDescriptorOpenOnTheFile) {
    TScratch scratch;
    std::string path = scratch.Write("drawing.dxf", std::string(1000, 'x'));
    std::string other = scratch.Write("other.dxf", std::string(1000, 'y'));
    TFileProgress progress((scratch.Work() / "." / "drawing.dxf").string());
    std::uint64_t offset = 7;
    EXPECT_FALSE(progress.Offset(offset)) << "not open yet";

    int elsewhere = open(other.c_str(), O_RDONLY);
    lseek(elsewhere, 900, SEEK_SET);
    int file = open(path.c_str(), O_RDONLY);
    lseek(file, 600, SEEK_SET);
    ASSERT_TRUE(progress.Offset(offset));
    EXPECT_EQ(offset, 600u);
    char some[100];
    ASSERT_EQ(read(file, some, sizeof some), 100);
    ASSERT_TRUE(progress.Offset(offset));
    EXPECT_EQ(offset, 700u);
    close(file);
    EXPECT_FALSE(progress.Offset(offset)) << "closed";
    // Opened again, under another descriptor number.
    int kept = dup(elsewhere);
    file = open(path.c_str(), O_RDONLY);
    ASSERT_TRUE(progress.Offset(offset));
    EXPECT_EQ(offset, 0u);
    for (int descriptor : {file, elsewhere, kept})
        close(descriptor);
}

TEST(ProgressFrame, SaysBytesOfTheSizePercentAndRate) {
    struct Case {
        std::uint64_t done, total;
        double seconds;
        const char* frame;
    };
    const Case cases[] = {
        {0, 8'000'000, 0, "[....................]   0%    0.0 of 8.0 MB"},
        {4'000'000, 8'000'000, 2, "[##########..........]  50%    4.0 of 8.0 MB     2.0 MB/s"},
        {120'000'000, 250'000'000, 1.2,
         "[#########...........]  48%  120.0 of 250.0 MB   100.0 MB/s"},
        // The reader's buffer may run ahead of what a growing file had when it was measured.
        {9'000'000, 8'000'000, 1, "[####################] 100%    8.0 of 8.0 MB     8.0 MB/s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressFrame(c.done, c.total, c.seconds), c.frame);
}

// What a terminal shows of the bytes written to it: a carriage return goes back to the start of
// the line, later characters replace earlier ones, a line feed starts the next line. Blanks at
// the ends of lines are not seen.
Lines Screen(const std::string& bytes) {
    Lines lines(1);
    std::size_t column = 0;
    for (char c : bytes) {
        std::string& line = lines.back();
        if (c == '\r') {
            column = 0;
        } else if (c == '\n') {
            lines.emplace_back();
            column = 0;
        } else {
            if (column < line.size())
                line[column] = c;
            else
                line.push_back(c);
            ++column;
        }
    }
    for (std::string& line : lines)
        line.erase(line.find_last_not_of(' ') + 1);
    return lines;
}

// Everything written to a pseudo-terminal while the converter runs with it as standard error.
TOutcome RunOnTerminal(const TScratch& scratch, const std::vector<std::string>& arguments) {
    int terminal, childSide;
    if (openpty(&terminal, &childSide, nullptr, nullptr, nullptr) != 0) return {};
    fcntl(terminal, F_SETFD, FD_CLOEXEC);
    fcntl(childSide, F_SETFD, FD_CLOEXEC);
    std::string shown;
    std::thread reader([&] {
        char buffer[4096];
        ssize_t n;
        while ((n = read(terminal, buffer, sizeof buffer)) > 0) // EIO once the child side closes
            shown.append(buffer, std::size_t(n));
    });
    TOutcome run = RunConverter(scratch, arguments, std::chrono::seconds(60), childSide);
    close(childSide);
    reader.join();
    close(terminal);
    run.err = shown;
    return run;
}

// An 8 MB drawing recorded over an earlier metafile: the question comes while the bar is shown.
TEST(ProgressBar, ShownOnATerminalForALargeDrawingOnly) {
    TScratch scratch;
    std::string large = GeneratedDxf(scratch, "large.dxf", 8'000'000);
    std::string small = GeneratedDxf(scratch, "small.dxf", 1'000'000);
    scratch.Write("large.WMF", "earlier");
    scratch.Write("small.WMF", "earlier");
    const std::string question = "File already exists.: OverWrite ?";

    TOutcome terminal = RunOnTerminal(scratch, {"--overwrite", "--wmf", large});
    EXPECT_EQ(terminal.status, 0);
    EXPECT_NE(terminal.err.find("\r[....................]   0%    0.0 of 8.0 MB"),
              std::string::npos)
        << terminal.err;
    EXPECT_EQ(Screen(terminal.err), (Lines{question, ""})) << "cleared, and never in the line";

    TOutcome piped =
        RunConverter(scratch, {"--overwrite", "--wmf", large}, std::chrono::seconds(60));
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err, question + "\n");

    TOutcome smallOnTerminal = RunOnTerminal(scratch, {"--overwrite", "--wmf", small});
    EXPECT_EQ(smallOnTerminal.status, 0);
    EXPECT_EQ(smallOnTerminal.err, question + "\r\n");

    // The DXF is read, not the metafile played: no bar for --play.
    TOutcome played = RunOnTerminal(scratch, {"--play", scratch.In("large.WMF")});
    EXPECT_EQ(played.status, 0);
    EXPECT_EQ(played.err, "");
}

} // namespace
