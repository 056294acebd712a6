// The menu commands end to end: the file dialog, drawing, recording, playback, the backing
// bitmap and repainting, and the clipboard.
#include "tests/app/app_fixture.h"

#include <functional>

namespace app_test {
namespace {

using platform::gdi::LiveObjectCount;
using platform::gdi::ObjectKind;
using platform::headless::Beeps;
using platform::headless::MessageBoxes;
using run_test::DifferingPixels;

// The beep expected when a run or a playback ends. The tests compare the whole list of beeps with
// it, so a second beep fails them as surely as a missing one.
constexpr UINT EndBeep = 1000;

// Lines in three colours and a filled solid, in the default view (0 ... 100 both ways).
std::string Drawing() {
    // The SOLID gives its corners in rows, not around the outline: (20, 20), (40, 20), (20, 40),
    // (40, 40). With the last two exchanged it would be filled as a bow tie instead of a square.
    return run_test::EntitiesOnly({
        {0, "LINE"},  {62, "1"},  {10, "0"},  {20, "0"},   {11, "100"},   {21, "100"},
        {0, "LINE"},  {62, "3"},  {10, "0"},  {20, "100"}, {11, "100"},   {21, "0"},
        {0, "SOLID"}, {62, "5"},  {10, "20"}, {20, "20"},  {11, "40"},    {21, "20"},
        {12, "20"},   {22, "40"}, {13, "40"}, {23, "40"},  {0, "CIRCLE"}, {62, "2"},
        {10, "70"},   {20, "30"}, {40, "10"},
    });
}

// A solid over the whole view: every pixel of the client area is drawn.
std::string FullSolid() {
    // Its corners are those of the default view, so after a run a black pixel means background
    // that the drawing did not reach; the tests that count black pixels rely on this.
    return run_test::EntitiesOnly({{0, "SOLID"},
                                   {62, "4"},
                                   {10, "0"},
                                   {20, "0"},
                                   {11, "100"},
                                   {21, "0"},
                                   {12, "0"},
                                   {22, "100"},
                                   {13, "100"},
                                   {23, "100"}});
}

// The capture follows the dialog whether or not a name was chosen. The scribble gives the window
// something recognisable to find in the backing bitmap, and FileName is left holding the mask.
TEST_F(AppTest, CancellingTheDxfDialogStillCaptures) {
    Scribble(RECT{0, 0, 40, 30});
    Command(CmDrawDxf); // no answer: the dialog gets Esc
    EXPECT_STREQ(Window().FileName, "*.dxf");
    EXPECT_TRUE(Beeps().empty()) << "nothing was drawn";
    ASSERT_TRUE(Window().BackingBitmap);
    EXPECT_EQ(DifferingPixels(Backing(), Pixels()), 0);
    // (10, 10) lies inside the 40 by 30 scribble. The comparison above would also hold for two
    // blank surfaces; this shows that the scribble itself was captured.
    EXPECT_EQ(Backing().At(10, 10), White);
}

TEST_F(AppTest, DrawingADxfDrawsMaximisedAndCapturesThePicture) {
    std::string path = Write("drawing.dxf", Drawing());
    Command(CmDrawDxf, "drawing.dxf");
    EXPECT_EQ(std::string(Window().FileName), path);
    EXPECT_EQ(Client().right, MaximisedWidth);
    EXPECT_EQ(Client().bottom, MaximisedHeight);
    EXPECT_EQ(Beeps(), std::vector<UINT>{EndBeep});
    EXPECT_TRUE(MessageBoxes().empty());
    // Pixels are compared as 0xRRGGBB, so 0x0000FF is the blue of the solid's colour 5.
    EXPECT_GT(CountOf(Pixels(), 0x0000FF), 0) << "the blue solid";
    EXPECT_EQ(DifferingPixels(Backing(), Pixels()), 0);
    // Drawing alone records nothing: the .WMF beside the drawing comes from CmDxfToMetafile, as
    // the next test shows.
    EXPECT_FALSE(fs::exists(folder_ / "drawing.WMF"));
}

TEST_F(AppTest, AMetafileRecordedFromADxfPlaysBackTheSamePicture) {
    Write("drawing.dxf", Drawing());
    Command(CmDxfToMetafile, "drawing.dxf");
    ASSERT_TRUE(fs::exists(folder_ / "drawing.WMF"));
    // A copy by value, because the window is scribbled over and painted again before the
    // comparison.
    Surface drawn = Pixels();

    ScribbleAll(); // playback paints its own black background
    // Queued before the command, since the dialog opens and closes within it. Here the file is
    // picked from the list; further down a name is typed instead.
    platform::headless::QueueDialogScript(
        [](DialogDriver& d) { d.DoubleClick(FileList, "drawing.WMF"); });
    Command(CmPlayMetafile);
    EXPECT_EQ(std::string(Window().FileName), (folder_ / "drawing.WMF").string());
    EXPECT_EQ(DifferingPixels(Pixels(), drawn), 0);
    EXPECT_EQ(DifferingPixels(Backing(), drawn), 0);
    // One beep from the recording and one from the playback: the list goes on growing across
    // commands.
    EXPECT_EQ(Beeps(), (std::vector<UINT>{EndBeep, EndBeep}));

    // A name typed without an extension gets the mask's, ".wmf".
    fs::copy_file(folder_ / "drawing.WMF", folder_ / "copy.wmf");
    // Without this the picture left by the first playback would satisfy the comparison even if the
    // second drew nothing.
    ScribbleAll();
    Command(CmPlayMetafile, "copy");
    EXPECT_EQ(std::string(Window().FileName), (folder_ / "copy.wmf").string());
    EXPECT_EQ(DifferingPixels(Pixels(), drawn), 0);
}

TEST_F(AppTest, AMetafileThatCannotBeReadPlaysNothingAndStillBeeps) {
    using platform::user::CursorShape;
    Write("bad.wmf", "this is no metafile");
    for (const char* name : {"bad.wmf", "missing.wmf"}) {
        // Starts the second name with empty records; otherwise its beeps, cursor changes and
        // captures would be added to those of the first. The maximised size is set again before
        // the new window exists.
        platform::headless::Reset();
        platform::headless::SetMaximisedClientSize(MaximisedWidth, MaximisedHeight);
        Start(std::make_unique<TViewerApp>());
        ScribbleAll();
        Command(CmPlayMetafile, name);
        // The scribble is gone and nothing replaced it: the black background is painted even when
        // no record can be played.
        EXPECT_EQ(CountOf(Pixels(), Black), MaximisedWidth * MaximisedHeight) << name;
        EXPECT_EQ(Beeps(), std::vector<UINT>{EndBeep}) << name;
        EXPECT_TRUE(MessageBoxes().empty()) << name;
        EXPECT_EQ(platform::headless::CursorChanges(),
                  (std::vector<CursorShape>{CursorShape::Wait, CursorShape::Arrow}));
        // The mouse is captured for the window and then released, so a failed playback leaves
        // neither the capture nor the wait cursor behind.
        EXPECT_EQ(platform::headless::CaptureChanges(), (std::vector<HWND>{Hwnd(), nullptr}));
    }
}

TEST_F(AppTest, EachClipboardCopyIsANewBitmapReplacingTheLast) {
    // Counted before the first copy, so that after two copies exactly one more bitmap may be
    // alive, the one on the clipboard.
    int bitmaps = LiveObjectCount(ObjectKind::Bitmap);
    Scribble(RECT{0, 0, 20, 20});
    Command(CmClipboard);
    ASSERT_NE(platform::headless::ClipboardPixels(), nullptr);
    EXPECT_EQ(DifferingPixels(*platform::headless::ClipboardPixels(), Pixels()), 0);
    HBITMAP first = platform::user::ClipboardBitmap();

    // A different area from the first scribble, so the clipboard's old contents could not pass for
    // the new ones.
    Scribble(RECT{100, 100, 200, 200});
    Command(CmClipboard);
    EXPECT_EQ(platform::headless::ClipboardSetCount(), 2);
    EXPECT_EQ(DifferingPixels(*platform::headless::ClipboardPixels(), Pixels()), 0);
    EXPECT_NE(platform::user::ClipboardBitmap(), first);
    EXPECT_EQ(LiveObjectCount(ObjectKind::Bitmap), bitmaps + 1) << "the first one was freed";
    EXPECT_EQ(Client().right, NormalWidth) << "the copy does not maximise";
    EXPECT_FALSE(Window().BackingBitmap) << "nor does it capture";
}

TEST_F(AppTest, AClipboardThatCannotBeOpenedGetsNothingAndNothingLeaks) {
    int bitmaps = LiveObjectCount(ObjectKind::Bitmap);
    ASSERT_TRUE(OpenClipboard(nullptr)); // someone else has it
    Command(CmClipboard);
    // Closed before the checks, so the clipboard is not left open for later tests if one of them
    // fails.
    CloseClipboard();
    EXPECT_EQ(platform::headless::ClipboardSetCount(), 0);
    EXPECT_EQ(LiveObjectCount(ObjectKind::Bitmap), bitmaps) << "the copy was deleted";
    EXPECT_FALSE(GetCapture());
    EXPECT_EQ(platform::gdi::LiveDCCount(), 0);
}

TEST_F(AppTest, AnUncoveredPartIsRepaintedFromTheBackingBitmapOneToOne) {
    Write("drawing.dxf", Drawing());
    Command(CmDrawDxf, "drawing.dxf");
    Surface drawn = Pixels();
    RECT covered{100, 50, 400, 300};
    // Stands for the damage another window leaves. Only this rectangle is reported as uncovered,
    // and the whole window must then equal the drawn picture again.
    Scribble(covered);
    platform::headless::QueueUncover(Hwnd(), covered);
    Pump();
    EXPECT_EQ(DifferingPixels(Pixels(), drawn), 0);

    // A larger window is not scaled: the picture stays at the top left, black beyond it.
    platform::headless::QueueResize(Hwnd(), MaximisedWidth + 50, MaximisedHeight + 40);
    Pump();
    const Surface& now = Pixels();
    int differing = 0, lit = 0;
    // Splits the enlarged window in two: inside the old size pixels must equal the picture, and in
    // the strips 50 wide at the right and 40 high at the bottom they must be black.
    for (int y = 0; y < now.height; ++y)
        for (int x = 0; x < now.width; ++x)
            if (x < MaximisedWidth && y < MaximisedHeight)
                differing += now.At(x, y) != drawn.At(x, y);
            else
                lit += now.At(x, y) != Black;
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(lit, 0);
}

TEST_F(AppTest, TheFirstCaptureBeforeMaximisingFixesTheBitmapsSize) {
    Command(CmDrawDxf); // cancelled: captured at the start size
    Write("full.dxf", FullSolid());
    Command(CmDrawDxf, "full.dxf");
    Surface backing = Backing();
    EXPECT_EQ(backing.width, NormalWidth);
    EXPECT_EQ(backing.height, NormalHeight);
    // The solid fills the maximised window, so a bitmap holding its top-left part at the start
    // size has no black pixel.
    EXPECT_EQ(CountOf(backing, Black), 0) << "the drawing's top-left part";

    platform::headless::QueueUncover(Hwnd(), Client());
    Pump();
    const Surface& shown = Pixels();
    int drawnInside = 0, drawnOutside = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
            (x < NormalWidth && y < NormalHeight ? drawnInside : drawnOutside) +=
                shown.At(x, y) != Black;
    // The exact area of the bitmap: a stretched picture would light more pixels, a shifted one
    // fewer.
    EXPECT_EQ(drawnInside, NormalWidth * NormalHeight);
    EXPECT_EQ(drawnOutside, 0) << "beyond the bitmap the repainted window shows no drawing";
}

TEST_F(AppTest, ARunLooksForTheFontInTheDirectoryTheDialogShowedLast) {
    // One glyph, a stroke across its cell; the drawing is that one letter, large.
    std::string font = run_test::FontFile({{'A', {{1, 100}}}});
    std::string text =
        run_test::EntitiesOnly({{0, "TEXT"}, {10, "10"}, {20, "60"}, {40, "40"}, {1, "A"}});
    // The round without the font shows that the letter of the first round came from the file in
    // sub, and that neither the font nor the picture is carried over.
    for (bool fontThere : {true, false}) {
        fs::remove_all(folder_ / "sub");
        fs::create_directory(folder_ / "sub");
        // The previous round's dialog left the current directory in sub; the script needs to start
        // from its parent to find [sub] in the list.
        fs::current_path(folder_);
        Write("sub/text.dxf", text);
        if (fontThere) Write("sub/police.dat", font);
        platform::headless::QueueDialogScript([](DialogDriver& d) {
            d.DoubleClick(DirectoryList, "[sub]");
            d.DoubleClick(FileList, "text.dxf");
        });
        Command(CmDrawDxf);
        EXPECT_EQ(fs::current_path(), folder_ / "sub");
        int lit = int(Pixels().pixels.size()) - CountOf(Pixels(), Black);
        if (fontThere)
            EXPECT_GT(lit, 0) << "the font beside the drawing";
        else
            EXPECT_EQ(lit, 0) << "no font anywhere";
    }
}

} // namespace
} // namespace app_test
