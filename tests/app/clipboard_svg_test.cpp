// "ClipBoard" offers the drawing on the window as SVG beside its bitmap: the picture the run drew,
// as "DXF ==> SVG" writes it, and none once the window shows something else.
#include "tests/app/app_fixture.h"
#include "tests/support/dxf_builder.h"

namespace {

using namespace app_test;

const std::string Lines = run_test::EntitiesOnly({
    {0, "LINE"},
    {62, "1"},
    {10, "0"},
    {20, "0"},
    {11, "100"},
    {21, "100"},
    {0, "LINE"},
    {62, "3"},
    {10, "0"},
    {20, "100"},
    {11, "100"},
    {21, "0"},
});

class ClipboardSvg : public AppTest {
  protected:
    const std::string* CopiedSvg() {
        Command(CmClipboard);
        EXPECT_TRUE(platform::headless::ClipboardPixels());
        return platform::headless::ClipboardSvg();
    }
};

TEST_F(ClipboardSvg, OffersThePictureTheWindowShows) {
    const std::string dxf = Write("lines.dxf", Lines);
    EXPECT_FALSE(CopiedSvg()) << "nothing drawn yet";

    platform::headless::QueueDialogScript([dxf](DialogDriver& d) {
        d.Type(FileNameEdit, dxf);
        d.Enter();
    });
    platform::headless::QueueDialogScript([](DialogDriver& d) { d.Enter(); }); // NAME.svg
    Command(CmDxfToSvg);
    const std::string written = ReadText(folder_ / "lines.svg");
    ASSERT_TRUE(written.ends_with("</svg>\n"));
    const std::string* copied = CopiedSvg();
    ASSERT_TRUE(copied);
    EXPECT_EQ(*copied, written);

    fs::remove(folder_ / "lines.svg");
    for (UINT command : {CmDrawDxf, CmDxfToMetafile}) {
        SCOPED_TRACE(command);
        Command(command, dxf);
        copied = CopiedSvg();
        ASSERT_TRUE(copied);
        EXPECT_EQ(*copied, written) << "the same run's picture";
    }
    EXPECT_FALSE(fs::exists(folder_ / "lines.svg"));

    // A dialog cancelled leaves the window, and its picture, as they were.
    platform::headless::QueueDialogScript([](DialogDriver& d) { d.Escape(); });
    Command(CmDrawDxf);
    ASSERT_TRUE(CopiedSvg());

    // Drawn again in another view (as a zoom does), the picture kept is not the window's.
    Window().RunView.WorldRight *= 2;
    EXPECT_FALSE(CopiedSvg());

    Command(CmPlayMetafile, (folder_ / "lines.WMF").string());
    EXPECT_FALSE(CopiedSvg()) << "a metafile played";
}

} // namespace
