// Start-up, the menu bar, repainting before any capture, About, Quit and Close.
#include "app_fixture.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <gmock/gmock.h>
#include <set>

namespace app_test {
namespace {

using platform::gdi::LiveObjectCount;
using platform::gdi::ObjectKind;

// The item is named by its position, since pop-ups have no command number to find them by.
std::string MenuText(HMENU menu, int position) {
    char text[64];
    GetMenuString(menu, position, text, sizeof text);
    return text;
}

// One line an entry: "'text' id", pop-ups with their items indented below them.
std::vector<std::string> Dump(HMENU menu, const std::string& indent = "") {
    std::vector<std::string> lines;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        std::string line = indent + "'" + MenuText(menu, i) + "'";
        // GetSubMenu gives null for an ordinary item, and that alone decides between the two kinds
        // of line. A pop-up's title is listed without a number and its items follow, indented two
        // spaces deeper: 'Draw', then   ' DXF' 101.
        if (HMENU popup = GetSubMenu(menu, i)) {
            lines.push_back(line);
            for (const std::string& item : Dump(popup, indent + "  "))
                lines.push_back(item);
        } else {
            lines.push_back(line + " " + std::to_string(GetMenuItemID(menu, i)));
        }
    }
    return lines;
}

// The whole bar is compared at once, so an item that is added, moved, renamed or renumbered shows
// up here. The spaces in ' DXF' and ' ' belong to the texts.
TEST_F(AppTest, TheMenuBarIsTheTable) {
    EXPECT_EQ(Dump(GetMenu(Hwnd())), (std::vector<std::string>{
                                         "'Draw'",
                                         "  ' DXF' 101",
                                         "  'MetaFile' 102",
                                         "  'Fit to Drawing' 107",
                                         "'Transfer'",
                                         "  'ClipBoard' 106",
                                         "  'DXF ==> MetaFile' 103",
                                         "  'DXF ==> SVG' 109",
                                         "  'Portable MetaFile' 108",
                                         "'About...' 104",
                                         "'Quit' 105",
                                         "' ' 0",
                                     }));
}

TEST_F(AppTest, StartsAsAnOrdinaryWindowOfItsClass) {
    EXPECT_EQ(app_->Name(), "MyProgram");
    char title[32];
    GetWindowText(Hwnd(), title, sizeof title);
    EXPECT_STREQ(title, "Lumivex");
    EXPECT_FALSE(GetParent(Hwnd()));
    EXPECT_TRUE(IsWindowVisible(Hwnd()));
    EXPECT_EQ(Client().right, NormalWidth) << "not maximised at start";
    EXPECT_EQ(Client().bottom, NormalHeight);

    WNDCLASS c;
    // The class is looked up under the name the window itself gives, and the ASSERT keeps the
    // fields below from being read unfilled.
    ASSERT_TRUE(GetClassInfo(nullptr, Window().ClassName().c_str(), &c));
    EXPECT_EQ(c.style, CS_HREDRAW | CS_VREDRAW);
    EXPECT_EQ(c.hCursor, LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(c.hbrBackground, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EXPECT_STREQ(c.lpszMenuName, "MENU");
    ASSERT_TRUE(c.hIcon);
    // Handles are compared, so loading the icon again by name must give the very one the class
    // holds.
    EXPECT_EQ(c.hIcon, LoadIcon(nullptr, "icone"));
}

TEST_F(AppTest, TheIconIsAPictureOnBlack) {
    // Asked for in capitals, while the class test uses "icone": resource names do not depend on
    // case.
    const platform::user::IconImage* icon = platform::user::FindIcon(LoadIcon(nullptr, "ICONE"));
    ASSERT_NE(icon, nullptr);
    Surface pixels = platform::user::IconSurface(*icon);
    // A set keeps each colour once, so its size is the number of different colours.
    std::set<Pixel> colours(pixels.pixels.begin(), pixels.pixels.end());
    EXPECT_GE(colours.size(), 5u);
    EXPECT_GT(CountOf(pixels, Black), int(pixels.pixels.size()) / 2);
}

TEST_F(AppTest, BeforeTheFirstCaptureARepaintIsBlack) {
    // Scribbled over first, so that black afterwards can come only from the repaint.
    ScribbleAll();
    platform::headless::QueueUncover(Hwnd(), Client());
    Pump();
    EXPECT_EQ(CountOf(Pixels(), Black), NormalWidth * NormalHeight);
    // The repaint painted without a backing bitmap and did not make one either.
    EXPECT_FALSE(Window().BackingBitmap);
}

TEST_F(AppTest, TheBlankItemAndUnboundNumbersDoNothing) {
    // A patch that any repaint or drawing would disturb, compared with the window at the end.
    Scribble(RECT{0, 0, 50, 50});
    Surface before = Pixels();
    std::strcpy(Window().FileName, "untouched");
    // 0 is the number of the blank item; 100 lies just below the table's 101 to 109, 199 above
    // them, and 0xFFFF is the largest 16-bit number.
    for (UINT number : {0u, 100u, 199u, 0xFFFFu}) {
        Command(number);
        EXPECT_TRUE(IsWindow(Hwnd())) << number;
    }
    EXPECT_TRUE(platform::headless::Dialogs().empty());
    EXPECT_TRUE(platform::headless::MessageBoxes().empty());
    EXPECT_TRUE(platform::headless::Beeps().empty());
    EXPECT_TRUE(platform::headless::CaptureChanges().empty());
    EXPECT_FALSE(Window().BackingBitmap);
    EXPECT_STREQ(Window().FileName, "untouched");
    EXPECT_EQ(run_test::DifferingPixels(Pixels(), before), 0);
}

// The box is opened once for each way of ending it. OK must return IDOK, the other two IDCANCEL,
// and the main window must outlive all three.
TEST_F(AppTest, AboutShowsItsBoxUntilOkEscOrClose) {
    using platform::user::ControlKind;
    struct Case {
        const char* how;
        std::function<void(DialogDriver&)> end;
        int result;
    };
    const Case cases[] = {
        {"OK", [](DialogDriver& d) { d.Press(IDOK); }, IDOK},
        {"Esc", [](DialogDriver& d) { d.Escape(); }, IDCANCEL},
        {"Close", [](DialogDriver& d) { d.Close(); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        // The headless state is cleared and a new application started for each case, so the single
        // dialog expected below is this case's own.
        platform::headless::Reset();
        Start(std::make_unique<TViewerApp>());
        // The script runs while Command(CmAbout) is still inside the dialog, so it can look at the
        // open box, and what it captures by reference is still alive.
        platform::headless::QueueDialogScript([&](DialogDriver& d) {
            EXPECT_EQ(d.Owner(), Hwnd());
            EXPECT_EQ(d.Caption(), "About ...");
            const platform::user::DialogTemplate& t = d.Template();
            // Only these two bits are required; other style bits may be set as well.
            EXPECT_EQ(t.style & (WS_SYSMENU | DS_MODALFRAME), WS_SYSMENU | DS_MODALFRAME);
            EXPECT_EQ(t.fontName, "System");
            auto [x, y, width, height] = t.rect;
            EXPECT_EQ((std::vector<int>{x, y, width, height}),
                      (std::vector<int>{68, 35, 171, 131}));
            // The loop below indexes three controls, so a different count has to stop the script
            // first.
            ASSERT_EQ(t.controls.size(), 3u);
            struct Expected {
                int id;
                ControlKind kind;
                const char* text;
                DWORD style;
                std::vector<int> rect;
            };
            const Expected controls[] = {
                {104, ControlKind::CentredText, "Lumivex ", 0, {2, 2, 167, 10}},
                {103, ControlKind::Icon, "icone", 0, {78, 92, 17, 17}},
                {1, ControlKind::PushButton, "&OK", WS_TABSTOP, {65, 114, 42, 12}},
            };
            for (std::size_t i = 0; i < 3; ++i) {
                const auto& got = t.controls[i];
                const Expected& want = controls[i];
                EXPECT_EQ(got.id, want.id);
                EXPECT_EQ(got.kind, want.kind) << want.id;
                EXPECT_EQ(got.text, want.text);
                EXPECT_EQ(got.style, want.style) << want.id;
                EXPECT_EQ(
                    (std::vector<int>{got.rect.x, got.rect.y, got.rect.width, got.rect.height}),
                    want.rect);
            }
            // For an icon control the text is the name of a resource, which must exist for a
            // picture to appear.
            EXPECT_TRUE(platform::user::FindIconResource(t.controls[1].text.c_str()));
            // Comes last, since it ends the dialog that the checks above look at.
            c.end(d);
        });
        Command(CmAbout);
        const auto& dialogs = platform::headless::Dialogs();
        ASSERT_EQ(dialogs.size(), 1u) << c.how;
        EXPECT_EQ(dialogs[0].name, "ABOUT");
        EXPECT_EQ(dialogs[0].result, c.result) << c.how;
        EXPECT_TRUE(IsWindow(Hwnd())) << c.how;
        EXPECT_TRUE(platform::headless::MessageBoxes().empty());
    }
}

TEST_F(AppTest, ClosingTakesTheOrdinaryPathThroughTheDestructor) {
    // The fixture's own application goes first; otherwise its pens would be part of the counts
    // taken next, and the final comparison would not be with a state free of windows.
    app_.reset();
    int pens = LiveObjectCount(ObjectKind::Pen), bitmaps = LiveObjectCount(ObjectKind::Bitmap);
    Start(std::make_unique<TViewerApp>());
    EXPECT_EQ(LiveObjectCount(ObjectKind::Pen), pens + PenCount);
    Command(CmDrawDxf); // cancelled, but it captures: the backing bitmap is made
    ASSERT_TRUE(Window().BackingBitmap);
    EXPECT_EQ(LiveObjectCount(ObjectKind::Bitmap), bitmaps + 1);
    // Queued before the loop starts, because MessageLoop() returns only when the program is to
    // end.
    platform::headless::QueueClose();
    EXPECT_EQ(app_->MessageLoop(), 0);
    // The window is gone from the screen's side, but its C++ object still belongs to app_, which
    // is why the pens and the bitmap are counted only after the reset.
    EXPECT_FALSE(IsWindow(platform::user::MainWindow()));
    app_.reset(); // the application finished: the window object goes with its pens and bitmap
    EXPECT_EQ(LiveObjectCount(ObjectKind::Pen), pens);
    EXPECT_EQ(LiveObjectCount(ObjectKind::Bitmap), bitmaps);
}

// Says so when its destructor runs, which Quit must not let happen.
class TNoisyWindow : public TViewerWindow {
  public:
    using TViewerWindow::TViewerWindow;
    // Written to stderr because that is the stream a death test captures and matches.
    ~TNoisyWindow() override { std::fputs("window object destroyed\n", stderr); }
};
// Replaces only the making of the main window, so that everything else runs as in the real
// application.
class TNoisyApp : public TViewerApp {
  protected:
    std::unique_ptr<TWindow> CreateMainWindow() override {
        return std::make_unique<TNoisyWindow>(nullptr, "Lumivex");
    }
};

using AppDeathTest = AppTest;

// Each round runs in a child process, so the exit does not end the test program. The child must
// leave with code 0 and an empty stderr: a destructor that ran, a message box that was echoed or a
// return from the Quit command would each print something there.
TEST_F(AppDeathTest, QuitEndsTheProcessAtOnceWithCodeZero) {
    // Once with a fresh window and once after a drawing, when there is a picture that a question
    // before quitting could be about.
    for (bool afterDrawing : {false, true}) {
        EXPECT_EXIT(
            {
                app_.reset();
                Start(std::make_unique<TNoisyApp>());
                platform::headless::SetMessageBoxEcho(true); // a question would show here
                if (afterDrawing)
                    Command(
                        CmDrawDxf,
                        Write("line.dxf",
                              run_test::EntitiesOnly(
                                  {{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "100"}, {21, "100"}})));
                Command(CmQuit);
                std::fputs("still running\n", stderr);
            },
            ::testing::ExitedWithCode(0), ::testing::IsEmpty())
            << (afterDrawing ? "after a drawing run" : "at start");
    }
}

} // namespace
} // namespace app_test
