// "Fit to Drawing": the checkable last item of "Draw", what it does to the next drawing run, and
// the settings file that remembers it from one start to the next.
#include "app/settings.h"
#include "app_fixture.h"
#include "tests/support/dxf_builder.h"

namespace app_test {
namespace {

using platform::headless::MenuItemChanges;

// A line from (0, 0) to (100, 50) under header extents of 200 x 100. In the 800 x 600 window the
// header's view stretches it from (0, 600) to (400, 300); fitted, it runs 10 pixels from the
// edges with 7.8 pixels a unit both ways, from (10, 495) to (790, 105).
std::string StretchedLine() {
    using namespace run_test;
    return Drawing(Section("HEADER", Extents(0, 0, 200, 100)) +
                   Section("ENTITIES", Line(0, 0, 100, 50)));
}
struct TLinePoint {
    int x, y;
};
constexpr TLinePoint OnTheStretchedLine{200, 450};
constexpr TLinePoint OnTheFittedLine{200, 400};
constexpr TLinePoint NearTheFittedEnd{780, 110};

class FitToDrawing : public AppTest {
  protected:
    HMENU DrawMenu() { return GetSubMenu(GetMenu(Hwnd()), 0); }
    bool Checked() { return GetMenuState(DrawMenu(), CmFitToDrawing, MF_BYCOMMAND) == MF_CHECKED; }
    bool White(TLinePoint p) { return Pixels().At(p.x, p.y) == app_test::White; }
};

TEST_F(FitToDrawing, IsTheLastItemOfDrawAndStartsUnchecked) {
    HMENU draw = DrawMenu();
    int last = GetMenuItemCount(draw) - 1;
    char text[32];
    GetMenuString(draw, last, text, sizeof text);
    EXPECT_STREQ(text, "Fit to Drawing");
    EXPECT_EQ(GetMenuItemID(draw, last), CmFitToDrawing);
    EXPECT_EQ(GetMenuState(draw, UINT(last), MF_BYPOSITION), MF_UNCHECKED);
    EXPECT_FALSE(Window().FitToDrawing);
}

TEST_F(FitToDrawing, ChoosingItTogglesTheCheckMarkAndTheFitOfTheNextRun) {
    Write("line.dxf", StretchedLine());
    Command(CmDrawDxf, "line.dxf");
    EXPECT_TRUE(White(OnTheStretchedLine));
    EXPECT_FALSE(White(OnTheFittedLine));

    std::size_t shown = MenuItemChanges().size();
    Command(CmFitToDrawing);
    EXPECT_TRUE(Checked());
    EXPECT_TRUE(Window().FitToDrawing);
    ASSERT_EQ(MenuItemChanges().size(), shown + 1) << "the screen is told";
    EXPECT_EQ(MenuItemChanges().back().command, CmFitToDrawing);
    EXPECT_EQ(MenuItemChanges().back().state, MF_CHECKED);
    Command(CmDrawDxf, "line.dxf");
    EXPECT_TRUE(White(OnTheFittedLine));
    EXPECT_TRUE(White(NearTheFittedEnd));
    EXPECT_FALSE(White(OnTheStretchedLine));

    Command(CmFitToDrawing);
    EXPECT_FALSE(Checked());
    EXPECT_EQ(MenuItemChanges().back().state, MF_UNCHECKED);
    Command(CmDrawDxf, "line.dxf");
    EXPECT_TRUE(White(OnTheStretchedLine));
    EXPECT_FALSE(fs::exists(SettingsFile())) << "this app was given no settings file";
}

TEST_F(FitToDrawing, TheChoiceSurvivesARestart) {
    Restart();
    EXPECT_FALSE(Checked()) << "no settings file yet";
    Command(CmFitToDrawing);
    EXPECT_EQ(ReadText(SettingsFile()), "fit-to-drawing=1\nportable-metafile=0\n");

    Restart();
    EXPECT_TRUE(Checked());
    EXPECT_TRUE(Window().FitToDrawing);
    Write("line.dxf", StretchedLine());
    Command(CmDrawDxf, "line.dxf");
    EXPECT_TRUE(White(OnTheFittedLine));

    Command(CmFitToDrawing);
    Restart();
    EXPECT_FALSE(Checked());
    EXPECT_FALSE(Window().FitToDrawing);
}

TEST_F(FitToDrawing, AMalformedSettingsFileIsIgnored) {
    using namespace std::string_literals;
    for (const std::string& text : {"fit-to-drawing=1x\n"s, "fit-to-drawing=1\nfit-to-drawing\n"s,
                                    "=1\nfit-to-drawing=1\n"s, "fit-to-drawing=1\0"s}) {
        SCOPED_TRACE(text);
        fs::create_directories(SettingsFile().parent_path());
        Write(fs::relative(SettingsFile(), folder_).string(), text);
        Restart();
        EXPECT_FALSE(Checked());
        EXPECT_FALSE(Window().FitToDrawing);
    }
}

// The choice is still made, only not remembered: here the settings folder is a file.
TEST_F(FitToDrawing, ASettingsFileThatCannotBeWrittenStopsNothing) {
    Write("config", "in the way");
    Restart();
    Command(CmFitToDrawing);
    EXPECT_TRUE(Checked());
    EXPECT_TRUE(Window().FitToDrawing);
    EXPECT_TRUE(platform::headless::MessageBoxes().empty());
    EXPECT_TRUE(IsWindow(Hwnd()));
}

} // namespace
} // namespace app_test
