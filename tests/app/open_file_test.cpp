// Files opened without the file dialog: named on the command line or dropped on the window, each
// drawn or played as the menu command for its kind does with the file chosen in the dialog.
#include "app_fixture.h"

#include <vector>

namespace app_test {
namespace {

using platform::headless::MessageBoxRecord;

std::vector<std::string> Texts(const std::vector<MessageBoxRecord>& boxes) {
    std::vector<std::string> texts;
    for (const MessageBoxRecord& box : boxes)
        texts.push_back(box.caption + ": " + box.text);
    return texts;
}

class OpenFileTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        fs::copy_file(fs::path(LUMIVEX_SOURCE_DIR) / "samples" / "house.dxf",
                      folder_ / "house.dxf");
        Write("notes.txt", "not a drawing\n");
        Command(CmDxfToMetafile, "house.dxf"); // house.WMF beside it
        ASSERT_TRUE(fs::exists(folder_ / "house.WMF"));
    }

    // What the command leaves with the file chosen in its dialog: the window's pixels, the
    // backing bitmap, the file name, the message boxes and the DXF that zoom and pan draw again.
    struct Result {
        Surface pixels, backing;
        std::string fileName;
        std::vector<std::string> boxes;
        std::string shownDxf;
    };
    Result After(const std::function<void()>& open) {
        ScribbleAll();
        platform::headless::ClearLogs();
        open();
        return {Pixels(), Backing(), Window().FileName, Texts(platform::headless::MessageBoxes()),
                Window().ShownDxf};
    }
};

TEST_F(OpenFileTest, ANamedOrDroppedFileIsTakenAsItsCommandTakesIt) {
    struct Case {
        const char* name; // as given: relative to the current directory
        UINT command;     // the command that takes it
    };
    const Case cases[] = {
        {"house.dxf", CmDrawDxf},   {"house.WMF", CmPlayMetafile}, {"./house.WMF", CmPlayMetafile},
        {"notes.txt", CmDrawDxf}, // "Invalid File Structure", as " DXF" says of it
        {"missing.dxf", CmDrawDxf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result chosen = After([&] { Command(c.command, c.name); });
        Result named = After([&] { Window().OpenFile(c.name); });
        Result dropped = After([&] {
            platform::headless::QueueDroppedFiles(
                Hwnd(), {(folder_ / c.name).string(), (folder_ / "house.dxf").string()});
            Pump();
        });
        for (const Result* other : {&named, &dropped}) {
            EXPECT_EQ(other->fileName, chosen.fileName);
            EXPECT_EQ(other->boxes, chosen.boxes);
            EXPECT_TRUE(other->pixels.pixels == chosen.pixels.pixels);
            EXPECT_TRUE(other->backing.pixels == chosen.backing.pixels);
            EXPECT_EQ(other->shownDxf, chosen.shownDxf);
        }
    }
}

TEST_F(OpenFileTest, APathThatDoesNotFitTheFileNameIsRefused) {
    std::string deep = (folder_ / std::string(FileNameSize, 'd') / "house.dxf").string();
    Result named = After([&] { Window().OpenFile(deep); });
    EXPECT_EQ(named.boxes, (std::vector<std::string>{"File Open: Path too long \"" + deep + "\""}));
    EXPECT_EQ(CountOf(named.pixels, White), int(named.pixels.pixels.size())) << "nothing drawn";
}

} // namespace
} // namespace app_test
