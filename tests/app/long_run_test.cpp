// A long run: its progress in the title once it has taken a second, and Esc or a close request
// stopping it, with the person's look-ups scripted through the headless backend.
#include "app_fixture.h"

#include <regex>

namespace app_test {
namespace {

using platform::headless::RunInput;

// Horizontal lines from the top of the view to its bottom, in that order in the file: a run
// stopped halfway leaves the upper half drawn. About 1 MB, so that a run looks up some 16 times.
std::string TopToBottomLines() {
    constexpr int Count = 20000;
    std::string dxf = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < Count; ++i) {
        const std::string y = std::to_string(i * 100.0 / Count);
        dxf += "0\nLINE\n8\n0\n10\n0\n20\n" + y + "\n11\n100\n21\n" + y + "\n";
    }
    return dxf + "0\nENDSEC\n0\nEOF\n";
}

class LongRunTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        big_ = Write("big.dxf", TopToBottomLines());
    }
    // Lit pixels of the backing bitmap in the rows of [top, bottom).
    int LitRows(int top, int bottom) {
        Surface picture = Backing();
        int lit = 0;
        for (int y = top; y < bottom; ++y)
            lit += picture.At(MaximisedWidth / 2, y) != Black;
        return lit;
    }
    std::string big_;
};

TEST_F(LongRunTest, EscStopsTheRunAndWhatWasDrawnStaysWithItsProgressShownAfterASecond) {
    namespace headless = platform::headless;
    std::string titleWhenStopped;
    headless::QueueRunScript(3, [] {
        headless::AdvanceClock(1500);
        return RunInput::Nothing;
    });
    headless::QueueRunScript(5, [&] {
        char title[64] = {};
        GetWindowText(Hwnd(), title, sizeof title);
        titleWhenStopped = title;
        return RunInput::Escape;
    });
    Command(CmDrawDxf, big_);

    EXPECT_EQ(headless::StopLooks(), 8) << "no look after the one that stopped it";
    EXPECT_EQ(Window().Outcome, TCommandOutcome::Stopped);
    EXPECT_TRUE(headless::MessageBoxes().empty());
    EXPECT_TRUE(headless::Beeps().empty());
    // Shown from the third look on, each new percent once; at the end the file the window shows.
    const std::vector<std::string>& titles = headless::TitleChanges();
    ASSERT_EQ(titles.size(), 6u);
    const std::regex progress("big\\.dxf ([0-9]+)% - Lumivex");
    int previous = -1;
    for (std::size_t i = 0; i + 1 < titles.size(); ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(titles[i], match, progress)) << titles[i];
        EXPECT_GT(std::stoi(match[1]), previous);
        previous = std::stoi(match[1]);
    }
    EXPECT_LT(previous, 60);
    EXPECT_EQ(titleWhenStopped, titles[titles.size() - 2]);
    EXPECT_EQ(titles.back(), "big.dxf - Lumivex");
    // The top of the drawing is there, the bottom never came.
    EXPECT_GT(LitRows(0, MaximisedHeight / 4), MaximisedHeight / 8);
    EXPECT_EQ(LitRows(MaximisedHeight * 3 / 4, MaximisedHeight), 0);
}

// A run of a command that writes a file leaves the earlier file as it was and no temporary.
TEST_F(LongRunTest, AStoppedRunAbandonsTheFileItWrites) {
    struct Case {
        UINT command;
        const char* written;
    };
    for (const Case c : {Case{CmDxfToMetafile, "big.WMF"}, Case{CmDxfToSvg, "big.svg"}}) {
        Write(c.written, "earlier");
        platform::headless::QueueMessageBoxAnswer(IDYES); // "OverWrite ?"
        platform::headless::QueueRunScript(2, [] { return RunInput::Escape; });
        platform::headless::QueueDialogScript([this](DialogDriver& d) {
            d.Type(FileNameEdit, big_);
            d.Enter();
        });
        // "DXF ==> SVG" asks where the picture goes: OK on the name it proposes.
        if (c.command == CmDxfToSvg)
            platform::headless::QueueDialogScript([](DialogDriver& d) { d.Enter(); });
        Command(c.command);
        EXPECT_EQ(Window().Outcome, TCommandOutcome::Stopped) << c.written;
        EXPECT_EQ(ReadText(folder_ / c.written), "earlier") << c.written;
        EXPECT_EQ(std::distance(fs::directory_iterator(folder_), {}), 2)
            << "big.dxf and the earlier file: no temporary";
        EXPECT_EQ(platform::headless::MessageBoxes().size(), 1u) << "OverWrite ? alone";
        fs::remove(folder_ / c.written);
        platform::headless::ClearLogs();
    }
}

// Measuring first, the run counts both passes; stopped there, it draws nothing.
TEST_F(LongRunTest, AFittedRunShowsBothPassesAndStopsInTheFirst) {
    namespace headless = platform::headless;
    Command(CmFitToDrawing);
    headless::QueueRunScript(1, [] {
        headless::AdvanceClock(1500);
        return RunInput::Nothing;
    });
    headless::QueueRunScript(8, [] { return RunInput::Escape; });
    Command(CmDrawDxf, big_);
    EXPECT_EQ(Window().Outcome, TCommandOutcome::Stopped);
    const std::vector<std::string>& titles = headless::TitleChanges();
    ASSERT_GE(titles.size(), 2u);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(titles[titles.size() - 2], match,
                                 std::regex("big\\.dxf ([0-9]+)% - Lumivex")));
    // Half the file of the first of two passes: about a quarter of the whole.
    EXPECT_GT(std::stoi(match[1]), 15);
    EXPECT_LT(std::stoi(match[1]), 35);
    EXPECT_EQ(LitRows(0, MaximisedHeight), 0);
}

TEST_F(LongRunTest, ACloseRequestStopsTheRunAndThenEndsTheProgram) {
    HWND hwnd = Hwnd();
    platform::headless::QueueRunScript(2, [] { return RunInput::Close; });
    Command(CmDrawDxf, big_);
    EXPECT_EQ(platform::headless::StopLooks(), 2);
    EXPECT_TRUE(platform::headless::MessageBoxes().empty());
    EXPECT_FALSE(IsWindow(hwnd));
}

} // namespace
} // namespace app_test
