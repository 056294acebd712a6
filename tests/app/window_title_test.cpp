// The title names the file whose picture the window shows.
#include "app_fixture.h"

namespace app_test {
namespace {

std::string TitleOf(HWND window) {
    char title[128];
    GetWindowText(window, title, sizeof title);
    return title;
}

// One command after another, each with the title it leaves.
TEST_F(AppTest, TheTitleNamesTheFileShown) {
    Write("house.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n50\n21\n50\n"
                       "0\nENDSEC\n0\nEOF\n");
    Write("notes.txt", "not a drawing\n");
    struct Step {
        UINT command;
        const char* typed; // null: the dialog is cancelled
        const char* title;
        bool svgNameCancelled = false; // "DXF ==> SVG": its second dialog, else OK on the name
    };
    const Step steps[] = {
        {CmDrawDxf, "house.dxf", "house.dxf - Lumivex"},
        {CmDrawDxf, nullptr, "house.dxf - Lumivex"}, // nothing new is shown
        {CmDxfToMetafile, "house.dxf", "house.dxf - Lumivex"},
        {CmPlayMetafile, "house.WMF", "house.WMF - Lumivex"},
        {CmDrawDxf, "notes.txt", "notes.txt - Lumivex"}, // drawn up to "Invalid File Structure"
        {CmDrawDxf, "missing.dxf", "Lumivex"},           // the window is black
        {CmDxfToSvg, "house.dxf", "house.dxf - Lumivex"},
        {CmPlayMetafile, "notes.txt", "Lumivex"},   // no metafile
        {CmDxfToSvg, "house.dxf", "Lumivex", true}, // the window still shows nothing
        {CmDxfToSvg, "house.dxf", "house.dxf - Lumivex"},
    };
    EXPECT_EQ(TitleOf(Hwnd()), "Lumivex");
    for (const Step& step : steps) {
        SCOPED_TRACE(step.typed ? step.typed : "cancelled");
        if (step.typed) {
            const std::string typed = step.typed;
            platform::headless::QueueDialogScript([typed](DialogDriver& d) {
                d.Type(FileNameEdit, typed);
                d.Enter();
            });
            if (step.command == CmDxfToSvg) {
                const bool cancel = step.svgNameCancelled;
                platform::headless::QueueDialogScript([cancel](DialogDriver& d) {
                    if (cancel)
                        d.Escape();
                    else
                        d.Enter();
                });
                if (fs::exists(folder_ / "house.svg"))
                    platform::headless::QueueMessageBoxAnswer(IDYES); // "OverWrite ?"
            }
            Command(step.command);
        } else {
            platform::headless::QueueDialogScript([](DialogDriver& d) { d.Escape(); });
            Command(step.command);
        }
        EXPECT_EQ(TitleOf(Hwnd()), step.title);
    }

    // Drawn again in another view, the file is the same; the title is not set again.
    platform::headless::ClearLogs();
    platform::headless::QueueWheel(Hwnd(), POINT{100, 100}, WHEEL_DELTA);
    Pump();
    EXPECT_TRUE(Window().ChosenView.has_value());
    EXPECT_EQ(TitleOf(Hwnd()), "house.dxf - Lumivex");
    EXPECT_TRUE(platform::headless::TitleChanges().empty());
}

} // namespace
} // namespace app_test
