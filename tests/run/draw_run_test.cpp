// The drawing run as the user meets it: what happens around the reading of the file (capture,
// clearing, cursor, beep, message boxes), how the input may end, where the metafile goes and the
// question before it is overwritten, files that cannot be opened or created, line ends.
#include "platform/gdi/gdi_objects.h"
#include "tests/support/drawn_calls.h"
#include "tests/support/dxf_builder.h"
#include "tests/support/run_events.h"
#include "tests/support/run_harness.h"
#include "tests/support/scratch_folder.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/resource.h>

namespace {

using namespace run_test;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

const std::string InvalidStructure = "Invalid File Structure";

// Two LINEs of the default view and the segments they give on the 640 x 400 window.
const std::string FirstLine = Dxf({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "100"}, {21, "100"}});
const std::string SecondLine = Dxf({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "50"}, {21, "25"}});
const std::string FirstSegment = "0,0 640,400";
const std::string SecondSegment = "0,0 320,100";
const std::string OpenEntities = Dxf({{0, "SECTION"}, {2, "ENTITIES"}});
const std::string EndSection = Dxf({{0, "ENDSEC"}});
const std::string Eof = Dxf({{0, "EOF"}});
// A drawing of the first line alone.
const std::string OneLine = OpenEntities + FirstLine + EndSection + Eof;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// What the user sees of a run that reads its file: the clearing, the wait cursor, whatever the
// entities draw, the boxes of the run, then the cursor back, the beep and the capture released.
Lines ReadingRun(bool drawsSomething, const Lines& boxes) {
    Lines events = {"ShowWindow 3", "Capture", "Drawn", "Cursor wait"};
    if (drawsSomething) events.push_back("Drawn");
    for (const std::string& box : boxes)
        events.push_back("Box ERROR: " + box);
    events.insert(events.end(), {"Cursor arrow", "Beep 1000", "Release"});
    return events;
}

// Paints the whole client area white, so that a run that clears or draws shows it.
void PaintWhite(TRunHarness& run) {
    HWND hwnd = run.Window().Hwnd;
    HDC dc = GetDC(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, HBRUSH(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(hwnd, dc);
}

bool AllPixels(const platform::Surface& pixels, COLORREF colour) {
    for (platform::Pixel p : pixels.pixels)
        if (p != platform::PixelFromColour(colour)) return false;
    return true;
}

TEST(DrawRun, HowTheInputEnds) {
    struct Case {
        const char* name;
        std::string text;
        Lines boxes;
        Lines segments;
    };
    const Case cases[] = {
        {"EOF with no line end",
         OpenEntities + FirstLine + EndSection + WithoutLastLineEnd(Eof),
         {},
         {FirstSegment}},
        {"EOF and a line end", OneLine, {}, {FirstSegment}},
        {"EOF, a Ctrl-Z and more", OneLine + "\x1a" + SecondLine, {}, {FirstSegment}},
        // A Ctrl-Z ends the input as the end of the file does: the pair read last (the POINT's
        // keyword) is not dispatched, and nothing after the Ctrl-Z is read.
        {"a Ctrl-Z within the entities",
         OpenEntities + FirstLine + Dxf({{0, "POINT"}}) + "\x1a" + SecondLine,
         {},
         {FirstSegment}},
        // ... so that a LINE whose last group ends the file is not drawn.
        {"the last value line of an entity", OpenEntities + FirstLine, {}, {}},
        {"EOF between sections before an empty line",
         OneLine + TextLines({""}),
         {},
         {FirstSegment}},
        {"an empty code line after ENDSEC",
         OpenEntities + FirstLine + EndSection + TextLines({""}),
         {InvalidStructure},
         {FirstSegment}},
        {"a code line that is not a number",
         OpenEntities + FirstLine + TextLines({"1O", "LINE"}) + SecondLine + EndSection,
         {InvalidStructure},
         {FirstSegment}},
        {"an empty file", "", {InvalidStructure}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRunHarness run;
        run.UseDxf(c.text);
        TRunEvents events;
        run.Run(true);
        EXPECT_EQ(events.Lines(), ReadingRun(!c.segments.empty(), c.boxes));
        EXPECT_EQ(Segments(run.Trace()), c.segments);
        for (const auto& box : platform::headless::MessageBoxes()) {
            EXPECT_EQ(box.caption, "ERROR");
            EXPECT_EQ(box.style, UINT(MB_ICONHAND));
        }
    }
}

TEST(DrawRun, GivesBackWhatItTookAndClearsToBlack) {
    for (bool toMetafile : {false, true}) {
        SCOPED_TRACE(toMetafile ? "DXF ==> MetaFile" : " DXF");
        TRunHarness run;
        run.UseDxf(OpenEntities + EndSection + Eof);
        PaintWhite(run);
        const int liveDCs = platform::gdi::LiveDCCount();
        run.Run(toMetafile);
        EXPECT_TRUE(AllPixels(run.Pixels(), RGB(0, 0, 0)));
        EXPECT_EQ(platform::gdi::LiveDCCount(), liveDCs);
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(platform::headless::CursorChanges().back(), platform::user::CursorShape::Arrow);
        EXPECT_EQ(fs::exists(run.MetafilePath()), toMetafile);
    }
}

TEST(DrawRun, DecliningToOverwriteLeavesEverythingAsItWas) {
    TRunHarness run;
    run.UseDxf(OneLine);
    const std::string earlier = "an earlier metafile, whatever it holds";
    run.Write("drawing.WMF", earlier);
    PaintWhite(run);
    const int liveDCs = platform::gdi::LiveDCCount();
    platform::headless::QueueMessageBoxAnswer(IDNO);
    TRunEvents events;
    run.Run(true);
    EXPECT_EQ(events.Lines(), (Lines{"ShowWindow 3", "Capture",
                                     "Box File already exists.: OverWrite ?", "Release"}));
    EXPECT_EQ(platform::headless::MessageBoxes().at(0).style, UINT(MB_YESNO | MB_ICONQUESTION));
    EXPECT_TRUE(AllPixels(run.Pixels(), RGB(255, 255, 255)));
    EXPECT_EQ(ReadBytes(run.MetafilePath()), earlier);
    EXPECT_EQ(platform::gdi::LiveDCCount(), liveDCs);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST(DrawRun, AcceptingOverwritesTheMetafile) {
    TRunHarness run;
    run.UseDxf(OneLine);
    run.Write("drawing.WMF", "an earlier metafile");
    platform::headless::QueueMessageBoxAnswer(IDYES);
    TRunEvents events;
    run.Run(true);
    Lines expected = ReadingRun(true, {});
    expected.insert(expected.begin() + 2, "Box File already exists.: OverWrite ?");
    EXPECT_EQ(events.Lines(), expected);
    EXPECT_EQ(Segments(run.Trace()), Lines{FirstSegment});
}

TEST(DrawRun, WritesTheMetafileBesideTheDxfInADottedFolder) {
    TRunHarness run;
    fs::create_directory(run.Folder() / "ver1.2");
    run.UseDxf(OneLine, "ver1.2/house.dxf");
    run.Run(true);
    EXPECT_TRUE(fs::exists(run.Folder() / "ver1.2" / "house.WMF"));
    EXPECT_FALSE(fs::exists(run.Folder() / "ver1.WMF"));
    EXPECT_EQ(Segments(run.Trace()), Lines{FirstSegment});
}

// A name that does not fit, or a folder that cannot take the file: the user is told before the
// drawing starts, and the window is drawn alone.
TEST(DrawRun, WithoutAMetafileTheWindowIsDrawnAlone) {
    TRunHarness run;
    const std::string text = OneLine;
    // The longest path there is, without a dot: ".WMF" added makes it too long.
    const std::string tooLong =
        test_support::PathOfLength(run.Folder(), std::size_t(FileNameSize) - 1, 'n');
    run.UseDxf(text, tooLong.substr(run.Folder().string().size() + 1));
    {
        TRunEvents events;
        run.Run(true);
        Lines expected = ReadingRun(true, {});
        expected.insert(expected.begin() + 2,
                        "Box ERROR: Cannot create metafile \"" + run.MetafilePath() + "\"");
        EXPECT_EQ(events.Lines(), expected);
    }
    EXPECT_EQ(platform::headless::MessageBoxes().at(0).style, UINT(MB_ICONHAND));
    EXPECT_EQ(run.Pixels().At(320, 200),
              platform::PixelFromColour(RGB(255, 255, 255))); // the line across the window
    EXPECT_EQ(std::distance(fs::directory_iterator(run.Folder()), {}), 1) << "the DXF alone";

    // A folder in the metafile's place is no file to overwrite, nor can it become one.
    {
        run.UseDxf(text);
        fs::create_directory(run.MetafilePath());
        TRunEvents events;
        run.Run(true);
        Lines expected = ReadingRun(true, {});
        expected.insert(expected.begin() + 2,
                        "Box ERROR: Cannot create metafile \"" + run.MetafilePath() + "\"");
        EXPECT_EQ(events.Lines(), expected);
        EXPECT_TRUE(fs::is_directory(run.MetafilePath()));
    }

    // A folder that does not exist takes no metafile; the DXF in it cannot be opened either.
    TRunEvents missingFolder;
    const std::string path = (run.Folder() / "missing" / "house.dxf").string();
    std::snprintf(run.Window().FileName, FileNameSize, "%s", path.c_str());
    run.Run(true);
    const std::string metafile = (run.Folder() / "missing" / "house.WMF").string();
    EXPECT_EQ(
        missingFolder.Lines(),
        (Lines{"ShowWindow 3", "Capture", "Box ERROR: Cannot create metafile \"" + metafile + "\"",
               "Drawn", "Cursor wait", "Cursor arrow",
               "Box ERROR: Cannot open file \"" + path + "\"", "Release"}));
}

// A metafile that cannot be written whole (here the file size limit stands for a full disk) is
// reported, and the earlier one stays as it was.
TEST(DrawRun, AMetafileThatCannotBeWrittenIsReported) {
    TRunHarness run;
    std::string lines;
    for (int i = 0; i < 20000; ++i)
        lines += FirstLine;
    run.UseDxf(OpenEntities + lines + EndSection + Eof);
    run.Write("drawing.WMF", "earlier");
    platform::headless::QueueMessageBoxAnswer(IDYES);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    TRunEvents events;
    run.Run(true);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    Lines expected = ReadingRun(true, {"Cannot write metafile \"" + run.MetafilePath() + "\""});
    expected.insert(expected.begin() + 2, "Box File already exists.: OverWrite ?");
    EXPECT_EQ(events.Lines(), expected);
    EXPECT_EQ(ReadBytes(run.MetafilePath()), "earlier");
    EXPECT_EQ(std::distance(fs::directory_iterator(run.Folder()), {}), 2) << "no temporary file";
}

TEST(DrawRun, AFileThatCannotBeOpenedDrawsNothingAndLeavesNoMetafile) {
    struct Case {
        const char* name;
        bool earlierMetafile;
        bool directory; // a directory in the DXF's place
    };
    for (Case c : {Case{"no earlier metafile", false, false},
                   Case{"an earlier metafile", true, false}, Case{"a directory", false, true}}) {
        SCOPED_TRACE(c.name);
        TRunHarness run;
        run.UseDxf("", "absent.dxf");
        fs::remove(run.Folder() / "absent.dxf");
        if (c.directory) fs::create_directory(run.Folder() / "absent.dxf");
        const std::string earlier = "the metafile of an earlier run";
        if (c.earlierMetafile) run.Write("absent.WMF", earlier);
        PaintWhite(run);
        const int liveDCs = platform::gdi::LiveDCCount();
        TRunEvents events;
        platform::headless::QueueMessageBoxAnswer(IDYES);
        run.Run(true);
        const std::string dxf = (run.Folder() / "absent.dxf").string();
        Lines expected = {"ShowWindow 3", "Capture",
                          "Drawn",        "Cursor wait",
                          "Cursor arrow", "Box ERROR: Cannot open file \"" + dxf + "\"",
                          "Release"};
        if (c.earlierMetafile)
            expected.insert(expected.begin() + 2, "Box File already exists.: OverWrite ?");
        EXPECT_EQ(events.Lines(), expected);
        EXPECT_TRUE(AllPixels(run.Pixels(), RGB(0, 0, 0)));
        EXPECT_EQ(platform::gdi::LiveDCCount(), liveDCs);
        EXPECT_EQ(GetCapture(), nullptr);
        if (c.earlierMetafile)
            EXPECT_EQ(ReadBytes(run.MetafilePath()), earlier);
        else
            EXPECT_FALSE(fs::exists(run.MetafilePath()));
        EXPECT_EQ(std::distance(fs::directory_iterator(run.Folder()), {}),
                  c.earlierMetafile || c.directory ? 1 : 0)
            << "no temporary file is left behind";
    }
}

TEST(DrawRun, NothingOfARunReachesTheNext) {
    TRunHarness run;
    run.UseDxf(
        Drawing(Section("HEADER", Extents(0, 0, 200, 100) + TPairs{{9, "$CECOLOR"}, {62, "3"}})));
    run.Run(false);
    run.UseDxf(OneLine, "second.dxf");
    run.Run(true);
    EXPECT_EQ(Segments(run.Trace()), Lines{FirstSegment}) << "the default view";
    EXPECT_EQ(SelectedPens(run.Trace()), (std::vector<int>{7, 7})) << "the default colour";
}

// One drawing of every section with its lines ended by CR LF, LF alone or CR alone.
TEST(DrawRun, LineEndsDoNotChangeTheDrawing) {
    const std::vector<TPair> pairs = {
        {0, "SECTION"}, {2, "HEADER"},  {9, "$EXTMIN"},  {10, "0"},      {20, "0"},
        {9, "$EXTMAX"}, {10, "200"},    {20, "100"},     {0, "ENDSEC"},  {0, "SECTION"},
        {2, "TABLES"},  {0, "TABLE"},   {2, "LAYER"},    {0, "LAYER"},   {2, "WALLS"},
        {62, "3"},      {0, "ENDTAB"},  {0, "ENDSEC"},   {0, "SECTION"}, {2, "BLOCKS"},
        {0, "BLOCK"},   {2, "DOOR"},    {10, "1"},       {20, "1"},      {0, "LINE"},
        {10, "1"},      {20, "1"},      {11, "2"},       {21, "2"},      {0, "ENDBLK"},
        {0, "ENDSEC"},  {0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"},    {8, "WALLS"},
        {62, "256"},    {10, "0"},      {20, "0"},       {11, "200"},    {21, "100"},
        {0, "CIRCLE"},  {10, "100"},    {20, "50"},      {40, "20"},     {0, "3DFACE"},
        {10, "10"},     {20, "10"},     {11, "50"},      {21, "10"},     {12, "50"},
        {22, "40"},     {0, "ENDSEC"},  {0, "EOF"}};
    Lines traces[3];
    const char* ends[] = {"\r\n", "\n", "\r"};
    for (int i = 0; i < 3; ++i) {
        TRunHarness run;
        run.UseDxf(Dxf(pairs, ends[i]));
        run.Run(true);
        EXPECT_TRUE(run.Messages().empty()) << i;
        traces[i] = run.Trace();
    }
    EXPECT_GT(Segments(traces[0]).size(), 36u);
    EXPECT_EQ(traces[1], traces[0]) << "LF";
    EXPECT_EQ(traces[2], traces[0]) << "CR";
}

// A store that cannot grow ends the program: the user is told, nothing more is drawn (the run
// would otherwise meet the invalid code line at the end and say so) and no metafile is left.
TEST(DrawRunDeathTest, MemoryOverflowEndsTheProgram) {
    TRunHarness run;
    std::string text = Dxf({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}});
    for (int i = 0; i < 40000; ++i)
        text += Dxf({{0, "LAYER"}, {2, "L" + std::to_string(i)}});
    text +=
        Dxf({{0, "ENDTAB"}, {0, "ENDSEC"}}) + OpenEntities + FirstLine + TextLines({"not a code"});
    run.UseDxf(text);
    platform::headless::SetMessageBoxEcho(true);
    EXPECT_EXIT(run.Run(true), ::testing::ExitedWithCode(0), "^Memory Overflow\n$");
    EXPECT_FALSE(fs::exists(run.MetafilePath()));
    EXPECT_EQ(std::distance(fs::directory_iterator(run.Folder()), {}), 1) << "the DXF alone";
}

} // namespace
