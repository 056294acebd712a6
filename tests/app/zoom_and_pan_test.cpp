// Zoom and pan through the headless backend: the wheel, a drag and Home, each drawing the file
// again in the new view.
#include "app_fixture.h"

namespace app_test {
namespace {

namespace headless = platform::headless;

// A cross about (25, 25), its arms 5 units long, in the view 0 ... 100 with y downwards: on the
// 800 x 600 client, pixel (200, 150), the arms 40 and 30 pixels.
std::string Cross(double armX = 5) {
    auto line = [](double x1, double y1, double x2, double y2) {
        return "0\nLINE\n8\n0\n10\n" + std::to_string(x1) + "\n20\n" + std::to_string(y1) +
               "\n11\n" + std::to_string(x2) + "\n21\n" + std::to_string(y2) + "\n";
    };
    return "0\nSECTION\n2\nENTITIES\n" + line(25 - armX, 25, 25 + armX, 25) + line(25, 20, 25, 30) +
           "0\nENDSEC\n0\nEOF\n";
}

void ExpectSameWorld(const TView& a, const TView& b) {
    EXPECT_DOUBLE_EQ(a.WorldLeft, b.WorldLeft);
    EXPECT_DOUBLE_EQ(a.WorldRight, b.WorldRight);
    EXPECT_DOUBLE_EQ(a.WorldTop, b.WorldTop);
    EXPECT_DOUBLE_EQ(a.WorldBottom, b.WorldBottom);
}

class ZoomTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        cross_ = Write("cross.dxf", Cross());
        Command(CmDrawDxf, cross_);
        own_ = Window().RunView;
        ASSERT_EQ(Window().RunView.MapX(25), 200);
        headless::ClearLogs();
    }
    bool Lit(int x, int y) { return Backing().At(x, y) != Black; }

    std::string cross_;
    TView own_;
};

TEST_F(ZoomTest, TheWheelZoomsAboutThePointerInOneDrawingForTheNotchesWaiting) {
    headless::QueueWheel(nullptr, POINT{200, 150}, WHEEL_DELTA);
    headless::QueueWheel(nullptr, POINT{200, 150}, WHEEL_DELTA);
    Pump();
    EXPECT_EQ(headless::Beeps().size(), 1u) << "drawn once for both notches";
    const TView& view = Window().RunView;
    EXPECT_EQ(view.MapX(25), 200);
    EXPECT_EQ(view.MapY(25), 150);
    EXPECT_EQ(view.MapX(30) - view.MapX(20), 125) << "80 pixels, 1.25 times 1.25";
    EXPECT_TRUE(Lit(200 + 60, 150)) << "the arm reaches further";
    EXPECT_FALSE(Lit(200 + 70, 150));

    // Turned back, the wheel gives the drawing's own scale again.
    headless::QueueWheel(nullptr, POINT{200, 150}, -2 * WHEEL_DELTA);
    Pump();
    ExpectSameWorld(Window().RunView, own_);
}

TEST_F(ZoomTest, ADragPansAndTheDrawingIsReadAgain) {
    Write("cross.dxf", Cross(10)); // changed since it was drawn
    headless::QueueDrag(nullptr, POINT{100, 100}, POINT{150, 130});
    Pump();
    EXPECT_EQ(Window().RunView.MapX(25), 250);
    EXPECT_EQ(Window().RunView.MapY(25), 180);
    EXPECT_TRUE(Lit(250, 180));
    EXPECT_TRUE(Lit(250 + 70, 180)) << "the arms of the file as it is now";
    EXPECT_FALSE(Lit(200, 150)) << "not where it was";
}

TEST_F(ZoomTest, HomeGoesBackToTheDrawingsOwnViewTheFittedOneWithFitToDrawing) {
    for (bool fit : {false, true}) {
        if (fit) {
            Command(CmFitToDrawing);
            Command(CmDrawDxf, cross_);
            own_ = Window().RunView;
        }
        headless::QueueWheel(nullptr, POINT{10, 10}, 3 * WHEEL_DELTA);
        headless::QueueDrag(nullptr, POINT{300, 300}, POINT{310, 280});
        Pump();
        EXPECT_NE(Window().RunView.WorldLeft, own_.WorldLeft);
        headless::QueueKey(nullptr, VK_HOME);
        Pump();
        ExpectSameWorld(Window().RunView, own_);
    }
}

// A command starts from the drawing's own view: the metafile holds the pixels of the unzoomed
// drawing. A played metafile is not zoomed.
TEST_F(ZoomTest, CommandsDrawInTheOwnViewAndAMetafileIsNotZoomed) {
    headless::QueueWheel(nullptr, POINT{200, 150}, 4 * WHEEL_DELTA);
    Pump();
    Command(CmDxfToMetafile, cross_);
    ExpectSameWorld(Window().RunView, own_);
    EXPECT_TRUE(Lit(200 + 35, 150));
    EXPECT_FALSE(Lit(200 + 45, 150));

    Command(CmPlayMetafile, (folder_ / "cross.WMF").string());
    headless::ClearLogs();
    headless::QueueWheel(nullptr, POINT{200, 150}, WHEEL_DELTA);
    headless::QueueKey(nullptr, VK_HOME);
    Pump();
    EXPECT_TRUE(headless::Beeps().empty()) << "nothing drawn again";
}

// Zoomed in so far that the points of a line or a solid lie beyond the 16-bit pixels of the
// drawing calls: they are cut there, not bent by clamping those points. Both pass through pixel
// (400, 150), the line with a slope of 3/8, the solid's edge of -3/8 with the solid above it.
TEST_F(ZoomTest, LinesAndSolidsWhosePointsLieFarBeyondTheWindowKeepTheirShape) {
    struct Case {
        const char* entity;
        std::vector<POINT> lit, dark;
    };
    const Case cases[] = {
        {"0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n50\n",
         {{0, 0}, {200, 75}, {600, 225}, {792, 297}},
         {{200, 85}, {600, 215}}},
        {"0\nSOLID\n8\n0\n10\n0\n20\n0\n11\n100\n21\n0\n12\n0\n22\n50\n13\n0\n23\n50\n",
         {{400, 140}, {0, 290}, {696, 29}},
         {{400, 160}, {0, 310}, {696, 49}}},
    };
    for (const Case& c : cases) {
        Command(CmDrawDxf, Write("far.dxf", std::string("0\nSECTION\n2\nENTITIES\n") + c.entity +
                                                "0\nENDSEC\n0\nEOF\n"));
        ASSERT_TRUE(Lit(400, 150)) << c.entity;
        headless::QueueWheel(nullptr, POINT{400, 150}, 20 * WHEEL_DELTA); // some 87 times closer
        Pump();
        EXPECT_LT(Window().RunView.MapX(0), -32767) << "the drawing's start is far beyond";
        for (POINT p : c.lit)
            EXPECT_TRUE(Lit(p.x, p.y)) << c.entity << p.x << "," << p.y;
        for (POINT p : c.dark)
            EXPECT_FALSE(Lit(p.x, p.y)) << c.entity << p.x << "," << p.y;
    }
}

} // namespace
// A drawing that shows its paper space (a paper layout in front, model space empty) shows it in
// the zoomed view too.
TEST_F(ZoomTest, ADrawingThatShowsItsPaperSpaceKeepsItWhenZoomed) {
    const std::string paper =
        Write("paper.dxf", "0\nSECTION\n2\nHEADER\n9\n$TILEMODE\n70\n0\n0\nENDSEC\n0\nSECTION\n2\n"
                           "ENTITIES\n0\nLINE\n67\n1\n8\n0\n10\n0\n20\n0\n11\n100\n21\n50\n0\n"
                           "ENDSEC\n0\nEOF\n");
    Command(CmDrawDxf, paper);
    const int x = Window().RunView.MapX(50), y = Window().RunView.MapY(25);
    ASSERT_TRUE(Lit(x, y)) << "the paper-space line, fitted";
    headless::QueueWheel(nullptr, POINT{std::int16_t(x), std::int16_t(y)}, WHEEL_DELTA);
    Pump();
    EXPECT_EQ(Window().RunView.MapX(50), x);
    EXPECT_TRUE(Lit(x, y)) << "still drawn in the zoomed view";
}

} // namespace app_test
