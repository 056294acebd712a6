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
    };
    const Step steps[] = {
        {CmDrawDxf, "house.dxf", "house.dxf - Lumivex"},
        {CmDrawDxf, nullptr, "house.dxf - Lumivex"}, // nothing new is shown
        {CmDxfToMetafile, "house.dxf", "house.dxf - Lumivex"},
        {CmPlayMetafile, "house.WMF", "house.WMF - Lumivex"},
        {CmDrawDxf, "notes.txt", "notes.txt - Lumivex"}, // drawn up to "Invalid File Structure"
        {CmDrawDxf, "missing.dxf", "Lumivex"},           // the window is black
        {CmDxfToSvg, "house.dxf", "house.dxf - Lumivex"},
        {CmPlayMetafile, "notes.txt", "Lumivex"}, // no metafile
    };
    EXPECT_EQ(TitleOf(Hwnd()), "Lumivex");
    for (const Step& step : steps) {
        SCOPED_TRACE(step.typed ? step.typed : "cancelled");
        if (step.typed) {
            Command(step.command, step.typed);
        } else {
            platform::headless::QueueDialogScript([](DialogDriver& d) { d.Escape(); });
            Command(step.command);
        }
        EXPECT_EQ(TitleOf(Hwnd()), step.title);
    }
}

} // namespace
} // namespace app_test
