// "DXF ==> SVG": the drawing of a chosen DXF, on the window as " DXF" draws it and in the SVG file
// named in a second dialog (NAME.svg beside the DXF proposed), kept only when the run ended
// without an error message.
#include "app_fixture.h"
#include "platform/user/program.h"
#include "tests/support/dxf_builder.h"

#include <vector>

namespace app_test {
namespace {

using namespace run_test;

// A white line and a red one across the 800 x 600 window.
std::string TwoLines() {
    return Drawing(Section("HEADER", Extents(0, 0, 200, 100)) +
                   Section("ENTITIES", Line(0, 0, 100, 50) + Line(10, 90, 190, 10, {{62, "1"}})));
}

class DxfToSvg : public AppTest {
  protected:
    // The names in the scratch folder: what the command left there, temporary files included.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The command: the DXF typed into the first dialog, OK in the second on the name proposed,
    // or on svg typed over it.
    static void DxfToSvgCommand(const std::string& dxf, const std::string& svg = "") {
        platform::headless::QueueDialogScript([dxf](DialogDriver& d) {
            d.Type(FileNameEdit, dxf);
            d.Enter();
        });
        platform::headless::QueueDialogScript([svg](DialogDriver& d) {
            proposed = d.Text(FileNameEdit);
            caption = d.Caption();
            if (!svg.empty()) d.Type(FileNameEdit, svg);
            d.Enter();
        });
        Command(CmDxfToSvg);
    }
    static inline std::string proposed, caption; // as the second dialog opened

    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& box : platform::headless::MessageBoxes())
            texts.push_back(box.text);
        return texts;
    }
};

TEST_F(DxfToSvg, WritesTheDrawingBesideTheDxfAndShowsItAsDxfDoes) {
    Write("lines.dxf", TwoLines());
    Command(CmDrawDxf, "lines.dxf");
    Surface drawn = Pixels();
    ScribbleAll();

    DxfToSvgCommand("lines.dxf");
    EXPECT_EQ(run_test::DifferingPixels(Pixels(), drawn), 0);
    EXPECT_EQ(run_test::DifferingPixels(Backing(), drawn), 0) << "captured as every command";
    EXPECT_TRUE(platform::headless::MessageBoxes().empty());
    EXPECT_EQ(platform::headless::Beeps().size(), 2u) << "the end of each run";
    EXPECT_EQ(Names(), (std::vector<std::string>{"lines.dxf", "lines.svg"}));

    std::string svg = ReadText(folder_ / "lines.svg");
    EXPECT_NE(svg.find("viewBox=\"0 0 800 600\""), std::string::npos) << svg;
    EXPECT_NE(svg.find("<rect width=\"800\" height=\"600\" fill=\"#000000\"/>"), std::string::npos);
    EXPECT_NE(svg.find("<path stroke=\"#ffffff\""), std::string::npos);
    EXPECT_NE(svg.find("<path stroke=\"#ff0000\""), std::string::npos);
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
    EXPECT_FALSE(Window().Svg) << "the window is left without a picture to write";

    // The next " DXF" writes no SVG.
    fs::remove(folder_ / "lines.svg");
    Command(CmDrawDxf, "lines.dxf");
    EXPECT_EQ(Names(), (std::vector<std::string>{"lines.dxf"}));
}

// The second dialog asks where the picture goes: it opens in the DXF's folder listing its SVG
// pictures, NAME.svg proposed; another name is taken as typed, and Cancel ends the command.
TEST_F(DxfToSvg, AsksWhereThePictureGoes) {
    Write("lines.dxf", TwoLines());
    Write("other.svg", "earlier");
    fs::create_directory(folder_ / "pictures");
    fs::current_path(folder_ / "pictures");
    DxfToSvgCommand((folder_ / "lines.dxf").string(), "pictures/mine.svg");
    EXPECT_EQ(proposed, "lines.svg");
    EXPECT_EQ(caption, "Save SVG As");
    const auto& dialogs = platform::headless::Dialogs();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].result, IDOK);
    EXPECT_TRUE(ReadText(folder_ / "pictures" / "mine.svg").ends_with("</svg>\n"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"lines.dxf", "other.svg", "pictures"}));

    platform::headless::QueueDialogScript([](DialogDriver& d) {
        d.Type(FileNameEdit, "lines.dxf");
        d.Enter();
    });
    platform::headless::QueueDialogScript([](DialogDriver& d) {
        EXPECT_EQ(d.Items(FileList), std::vector<std::string>{"other.svg"});
        d.Escape();
    });
    ScribbleAll();
    Command(CmDxfToSvg);
    EXPECT_EQ(Window().Outcome, TCommandOutcome::NoFileChosen);
    EXPECT_EQ(CountOf(Pixels(), White), MaximisedWidth * MaximisedHeight) << "nothing drawn";
    EXPECT_EQ(Names(), (std::vector<std::string>{"lines.dxf", "other.svg", "pictures"}));
}

TEST_F(DxfToSvg, ADrawingCutByAnInvalidGroupKeepsWhatWasDrawn) {
    Write("cut.dxf", Dxf(Section("HEADER", Extents(0, 0, 200, 100)) +
                         TPairs{{0, "SECTION"}, {2, "ENTITIES"}} + Line(0, 0, 100, 50)) +
                         TextLines({"1E64", "LINE"}) + Dxf(Line(10, 90, 190, 10, {{62, "1"}})));
    DxfToSvgCommand("cut.dxf");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Invalid File Structure"}));
    std::string svg = ReadText(folder_ / "cut.svg");
    EXPECT_NE(svg.find("<path stroke=\"#ffffff\""), std::string::npos);
    EXPECT_EQ(svg.find("#ff0000"), std::string::npos) << "nothing past the cut";
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
}

// A run that shows "Cannot open file" writes no picture and leaves an earlier one as it was (for
// kept.dxf, "OverWrite ?" is answered Yes).
TEST_F(DxfToSvg, ADxfThatCannotBeReadLeavesNoSvg) {
    Write("kept.svg", "earlier");
    for (const char* typed : {"missing.dxf", "kept.dxf"}) {
        SCOPED_TRACE(typed);
        DxfToSvgCommand(typed);
        EXPECT_EQ(Boxes().back(), "Cannot open file \"" + (folder_ / typed).string() + "\"");
        EXPECT_EQ(Window().Outcome, TCommandOutcome::CannotOpen);
    }
    EXPECT_EQ(ReadText(folder_ / "kept.svg"), "earlier");
    EXPECT_EQ(Names(), (std::vector<std::string>{"kept.svg"}));
}

TEST_F(DxfToSvg, AnExistingSvgIsReplacedOnlyOnYes) {
    Write("lines.dxf", TwoLines());
    Write("lines.svg", "earlier");
    platform::headless::QueueMessageBoxAnswer(IDNO);
    DxfToSvgCommand("lines.dxf");
    ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u);
    EXPECT_EQ(platform::headless::MessageBoxes()[0].text, "OverWrite ?");
    EXPECT_EQ(platform::headless::MessageBoxes()[0].caption, "File already exists.");
    EXPECT_EQ(Window().Outcome, TCommandOutcome::NotOverwritten);
    EXPECT_EQ(ReadText(folder_ / "lines.svg"), "earlier");
    EXPECT_TRUE(platform::headless::Beeps().empty()) << "nothing was drawn";

    platform::headless::QueueMessageBoxAnswer(IDYES);
    DxfToSvgCommand("lines.dxf");
    EXPECT_TRUE(ReadText(folder_ / "lines.svg").ends_with("</svg>\n"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"lines.dxf", "lines.svg"}));
}

// A picture in a folder that is not there cannot be made: the drawing is still shown.
TEST_F(DxfToSvg, AnSvgThatCannotBeMadeStillLeavesTheDrawing) {
    Write("lines.dxf", TwoLines());
    DxfToSvgCommand("lines.dxf", "missing/lines.svg");
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{"Cannot create SVG file \"" +
                                        (folder_ / "missing" / "lines.svg").string() + "\""}));
    EXPECT_GT(CountOf(Pixels(), White), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"lines.dxf"}));
}

// "Memory Overflow" ends the program in the middle of the run, where no destructor runs: the
// desktop program's exit filter drops the picture, as this one does.
using DxfToSvgDeathTest = DxfToSvg;

UINT AbandonOnExit(UINT exitCode) {
    AbandonSvgUnderWay();
    return exitCode;
}

TEST_F(DxfToSvgDeathTest, AProgramEndedByTheRunLeavesNoPicture) {
    std::string text = Dxf({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}});
    for (int i = 0; i < 40000; ++i)
        text += Dxf({{0, "LAYER"}, {2, "L" + std::to_string(i)}});
    text += Dxf(TPairs{{0, "ENDTAB"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}} +
                Line(0, 0, 100, 50) + TPairs{{0, "EOF"}});
    Write("big.dxf", text);
    EXPECT_EXIT(
        {
            platform::user::SetExitFilter(AbandonOnExit);
            platform::headless::SetMessageBoxEcho(true);
            DxfToSvgCommand("big.dxf");
        },
        ::testing::ExitedWithCode(0), "^Memory Overflow\n$");
    EXPECT_EQ(Names(), (std::vector<std::string>{"big.dxf"}));
}

} // namespace
} // namespace app_test
