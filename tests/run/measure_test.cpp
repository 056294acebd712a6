// The measuring run: the world box of what a drawing would draw, whatever its header says. Only
// what is shown counts; blocks count where their inserts place them.
#include "dxf/draw_session.h"
#include "tests/support/dxf_builder.h"
#include "tests/support/run_harness.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

using namespace run_test;

// One drawing with the box expected of it. The cases fill it by position, so reordering the four
// doubles would silently swap the expected edges.
struct TMeasureCase {
    const char* name;
    TPairs sections;
    double left, bottom, right, top;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TMeasureCase. Without it a failure shows the parameter as raw bytes.
void PrintTo(const TMeasureCase& c, std::ostream* os) {
    *os << c.name;
}

class Measured : public testing::TestWithParam<TMeasureCase> {};

TEST_P(Measured, BoxOfWhatIsDrawn) {
    const TMeasureCase& c = GetParam();
    TRunHarness run;
    std::string path = run.UseDxf(Drawing(c.sections));
    TWorldBox box;
    // This check and the next are fatal, because the edges compared below mean nothing after a
    // failed or empty measurement.
    ASSERT_TRUE(MeasureDxf(path.c_str(), box));
    ASSERT_FALSE(box.Empty());
    constexpr double Near = 1e-9;
    EXPECT_NEAR(box.Left, c.left, Near);
    EXPECT_NEAR(box.Bottom, c.bottom, Near);
    EXPECT_NEAR(box.Right, c.right, Near);
    EXPECT_NEAR(box.Top, c.top, Near);
    EXPECT_TRUE(run.Messages().empty());
}

// An L with legs of unequal length, so that swapped scales or a wrong turn change the box.
const TPairs Unit = Line(0, 0, 1, 0) + Line(0, 0, 0, 2);

// In the turned insert, the scale of 3 stretches the x leg to 3, then the quarter turn sends (3,
// 0) to (0, 3) and (0, 2) to (-2, 0); moved by (10, 10) that is x 8 to 10, y 10 to 13. In the
// nested one, the base point (1, 1) brings the circle to the origin, the inner scale makes its
// radius 2, and the outer insert centres it on x 100.
INSTANTIATE_TEST_SUITE_P(
    Drawings, Measured,
    testing::Values(
        TMeasureCase{"LinesWithExtentsThatDoNotFit",
                     Section("HEADER", Extents(1e20, 1e20, -1e20, -1e20)) +
                         Section("ENTITIES", Line(-5, 3, 7, -2) + Point(2, 9)),
                     -5, -2, 7, 9},
        TMeasureCase{"ACircleByItsVertices", Section("ENTITIES", Circle(50, 50, 10)), 40, 40, 60,
                     60},
        TMeasureCase{"AnArcFrom0To90", Section("ENTITIES", Arc(0, 0, 2, 0, 90)), 0, 0, 2, 2},
        TMeasureCase{"HiddenLayersAndColoursDoNotCount",
                     LayerTable({{"OFF", -3}, {"ICE", 5, true}}) +
                         Section("ENTITIES", Line(0, 0, 1, 1) +
                                                 Line(-50, 0, 50, 0, {{8, "OFF"}, {62, "256"}}) +
                                                 Line(0, -50, 0, 50, {{8, "ICE"}, {62, "256"}}) +
                                                 Point(99, 99, {{62, "-2"}})),
                     0, 0, 1, 1},
        TMeasureCase{"AnInsertScaledAndTurned",
                     Section("BLOCKS", Block("U", 0, 0, Unit)) +
                         Section("ENTITIES", Insert("U", 10, 10, 3, 1, 90)),
                     8, 10, 10, 13},
        TMeasureCase{"NestedInsertsAndTheirArcs",
                     Section("BLOCKS", Block("R", 1, 1, Circle(1, 1, 1)) +
                                           Block("N", 0, 0, Insert("R", 0, 0, 2, 2))) +
                         Section("ENTITIES", Insert("N", 100, 0)),
                     98, -2, 102, 2},
        TMeasureCase{"ASolidByItsCorners", Section("ENTITIES", Solid({0, 0, 4, 0, 0, 3, 4, 3})), 0,
                     0, 4, 3},
        // Lines without an end have no box, drawn or inserted.
        TMeasureCase{
            "RaysAndXLinesDoNotCount",
            Section("BLOCKS",
                    Block("X", 0, 0,
                          TPairs{{0, "XLINE"}, {10, "50"}, {20, "0"}, {11, "0"}, {21, "1"}})) +
                Section("ENTITIES",
                        Line(0, 0, 1, 1) +
                            TPairs{{0, "RAY"}, {10, "-9"}, {20, "9"}, {11, "1"}, {21, "0"}} +
                            Insert("X", 5, 5)),
            0, 0, 1, 1}));

// The only line has a negative colour and is hidden. Measuring still succeeds, so callers must
// test Empty() as well as the result.
TEST(Measure, NothingShownGivesAnEmptyBox) {
    TRunHarness run;
    std::string path = run.UseDxf(Drawing(Section("ENTITIES", Line(0, 0, 1, 1, {{62, "-1"}}))));
    TWorldBox box;
    ASSERT_TRUE(MeasureDxf(path.c_str(), box));
    EXPECT_TRUE(box.Empty());
    // A file that does not exist is reported by the return value, unlike a drawing with nothing to
    // show.
    EXPECT_FALSE(MeasureDxf((run.Folder() / "none.dxf").c_str(), box));
}

} // namespace
