// Fitting the view to the drawing: when the header's extents cannot show it (the "unset" values
// writers put there, or no span), or whenever the window asks. The fitted view shows the
// drawing's box whole and centred with one scale and y upwards, 10 pixels from the edges of the
// 640 x 400 window; other views stay as the header says.
#include "tests/support/drawn_calls.h"
#include "tests/support/dxf_builder.h"
#include "tests/support/run_harness.h"

#include <climits>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace run_test;
using Lines = std::vector<std::string>;

// A line from (0, 0) to (100, 50): fitted, 6.2 pixels a unit, centred on (320, 200).
const TPairs Diagonal = Line(0, 0, 100, 50);
const Lines FittedDiagonal = {"PEN 7", "MOVETO 10 355", "LINETO 630 45"};

TPairs HeaderWith(const TPairs& variables) {
    return Section("HEADER", variables);
}

struct TFitCase {
    const char* name;
    TPairs header;
    bool fitRequested;
    Lines calls;
};

void PrintTo(const TFitCase& c, std::ostream* os) {
    *os << c.name;
}

class FittedRuns : public testing::TestWithParam<TFitCase> {};

TEST_P(FittedRuns, DrawWithTheViewTheyNeed) {
    const TFitCase& c = GetParam();
    TRunHarness run;
    run.Window().FitToDrawing = c.fitRequested;
    run.UseDxf(Drawing(c.header + Section("ENTITIES", Diagonal)));
    run.Run(true);
    EXPECT_TRUE(run.Messages().empty());
    EXPECT_EQ(Calls(run.Trace()), c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Views, FittedRuns,
    testing::Values(
        TFitCase{"UnsetExtents", HeaderWith(Extents(1e20, 1e20, -1e20, -1e20)), false,
                 FittedDiagonal},
        TFitCase{"OneUnsetValue", HeaderWith(Extents(0, 0, 100, -1e20)), false, FittedDiagonal},
        TFitCase{"ExactlyTheUnsetMagnitude", HeaderWith(Extents(-1e19, 0, 100, 50)), false,
                 FittedDiagonal},
        TFitCase{"HugeExtents", HeaderWith(Extents(-1e300, -1e300, 1e300, 1e300)), false,
                 FittedDiagonal},
        TFitCase{"ExtentsOfNoSpan", HeaderWith(Extents(5, 5, 5, 5)), false, FittedDiagonal},
        TFitCase{"NoWidthOnly", HeaderWith(Extents(5, 0, 5, 50)), false, FittedDiagonal},
        TFitCase{"OnlyAnUnsetMaximum",
                 HeaderWith({{9, "$EXTMAX"}, {10, "1e20"}, {20, "1e20"}, {30, "0"}}), false,
                 FittedDiagonal},
        TFitCase{"AskedForWithGoodExtents", HeaderWith(Extents(0, 0, 640, 400)), true,
                 FittedDiagonal},
        TFitCase{"AskedForWithoutAHeader", {}, true, FittedDiagonal},
        // The header's view stands: stretched, and 0 ... 100 with y downwards without extents.
        TFitCase{"GoodExtents",
                 HeaderWith(Extents(0, 0, 200, 100)),
                 false,
                 {"PEN 7", "MOVETO 0 400", "LINETO 320 200"}},
        TFitCase{"JustBelowTheUnsetMagnitude",
                 HeaderWith(Extents(-9.9e18, 0, 9.9e18, 100)),
                 false,
                 {"PEN 7", "MOVETO 320 400", "LINETO 320 200"}},
        TFitCase{"NoExtents", {}, false, {"PEN 7", "MOVETO 0 0", "LINETO 640 200"}},
        TFitCase{"OnlyAMaximum",
                 HeaderWith({{9, "$EXTMAX"}, {10, "300"}, {20, "200"}}),
                 false,
                 {"PEN 7", "MOVETO 0 800", "LINETO 213 600"}},
        // Text that is no number reads as -1: a view like any other.
        TFitCase{"TextThatIsNoNumber",
                 HeaderWith({{9, "$EXTMIN"},
                             {10, "nan"},
                             {20, "NaN"},
                             {9, "$EXTMAX"},
                             {10, "200"},
                             {20, "100"}}),
                 false,
                 {"PEN 7", "MOVETO 3 396", "LINETO 322 198"}}),
    [](const auto& param) { return param.param.name; });

const TPairs Unset = HeaderWith(Extents(1e20, 1e20, -1e20, -1e20));

TEST(Fit, ASinglePointIsShownAtTheCentre) {
    TRunHarness run;
    run.UseDxf(Drawing(Unset + Section("ENTITIES", Point(1e6, -3))));
    run.Run(true);
    EXPECT_EQ(Only(Calls(run.Trace()), {"MOVETO"}), (Lines{"MOVETO 317 200", "MOVETO 320 197"}));
}

// One stray point far away is shown as it is: the drawing shrinks beside it, nothing is guessed.
TEST(Fit, AStrayPointFarAwayIsShownTiny) {
    TRunHarness run;
    run.UseDxf(Drawing(Unset + Section("ENTITIES", Diagonal + Point(1e30, 0))));
    run.Run(true);
    Lines calls = Calls(run.Trace());
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls[1], "MOVETO 10 200");
    EXPECT_EQ(calls[2], "LINETO 10 200");
    EXPECT_EQ(calls[4], "MOVETO 627 200") << "the point's cross at the right edge";
}

TEST(Fit, ADrawingThatShowsNothingKeepsTheHeadersView) {
    TRunHarness run;
    run.UseDxf(Drawing(Unset + Section("ENTITIES", Line(0, 0, 1, 1, {{62, "-1"}}))));
    run.Run(true);
    EXPECT_TRUE(run.Messages().empty());
    EXPECT_EQ(Calls(run.Trace()), Lines{});
    EXPECT_EQ(run.Window().RunView.WorldLeft, 1e20) << "$EXTMIN's x";
}

// The recorded metafile holds the fitted pixels: played, it is the very picture drawn.
TEST(Fit, TheMetafilePlaysBackToThePictureDrawn) {
    TRunHarness run;
    run.UseDxf(Drawing(Unset + Section("ENTITIES", Diagonal + Circle(50, 25, 20) +
                                                       Solid({0, 0, 10, 0, 0, 10, 10, 10}))));
    run.Run(true);
    EXPECT_EQ(DifferingPixels(run.Pixels(), run.PlayedMetafile()), 0);
    const TView& view = run.Window().RunView;
    EXPECT_GT(view.WorldTop, view.WorldBottom) << "y grows upwards";
    EXPECT_DOUBLE_EQ((view.WorldRight - view.WorldLeft) / 640,
                     (view.WorldTop - view.WorldBottom) / 400)
        << "one scale for both axes";
}

// A file that ends inside an entity is measured as far as it goes and drawn as it always was: the
// same messages as without fitting, the metafile written.
TEST(Fit, AFileThatEndsInsideAnEntity) {
    const std::string whole = Drawing(Unset + Section("ENTITIES", Diagonal + Line(0, 0, 100, 0)));
    const std::string cut = whole.substr(0, whole.size() - 40);
    Lines messages[2];
    for (bool fit : {false, true}) {
        TRunHarness run;
        std::string text = cut;
        if (!fit) { // the same file with extents that need no fitting
            const std::string unset = Dxf(Extents(1e20, 1e20, -1e20, -1e20));
            text.replace(text.find(unset), unset.size(), Dxf(Extents(0, 0, 640, 400)));
        }
        run.UseDxf(text);
        run.Run(true);
        messages[fit] = run.Messages();
        EXPECT_FALSE(run.Trace().empty()) << fit;
    }
    EXPECT_EQ(messages[true], messages[false]);
}

// A block's records count where its inserts place them, nested ones too.
TEST(Fit, InsertedBlocksCountWhereTheyArePlaced) {
    TRunHarness run;
    run.UseDxf(Drawing(Unset + Section("BLOCKS", Block("D", 0, 0, Diagonal)) +
                       Section("ENTITIES", Insert("D", -100, -50, 2, 2))));
    run.Run(true);
    EXPECT_EQ(Calls(run.Trace()), FittedDiagonal);
}

// A file that changes between the measuring and the drawing is not drawn from two versions: the
// user is told, and no metafile takes its name. Each pass reads the font before the drawing; served
// through a pipe, the font lets the test change the drawing right before each pass opens it.
TEST(Fit, AFileThatChangesBetweenThePassesIsReported) {
    TRunHarness run;
    std::string path = run.UseDxf(Drawing(Unset + Section("ENTITIES", Diagonal)));
    const std::string font = (run.Folder() / "police.dat").string();
    ASSERT_EQ(mkfifo(font.c_str(), 0600), 0);
    const int closes = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(inotify_add_watch(closes, font.c_str(), IN_CLOSE_NOWRITE), 0);
    std::thread server([&] {
        const std::string glyphs = FontFile({});
        for (long pass = 1; pass <= 2; ++pass) {
            int fd = open(font.c_str(), O_WRONLY); // until the pass opens the font
            timespec times[2] = {{0, UTIME_OMIT}, {pass, 0}};
            utimensat(AT_FDCWD, path.c_str(), times, 0);
            EXPECT_EQ(write(fd, glyphs.data(), glyphs.size()), ssize_t(glyphs.size()));
            close(fd);
            alignas(inotify_event) char event[sizeof(inotify_event) + NAME_MAX + 1];
            EXPECT_GT(read(closes, event, sizeof event), 0); // the pass has closed the font
        }
    });
    run.Run(true);
    server.join();
    close(closes);
    EXPECT_EQ(run.Messages(), Lines{"File changed while it was read \"" + path + "\""});
    EXPECT_TRUE(run.Trace().empty());
}

} // namespace
