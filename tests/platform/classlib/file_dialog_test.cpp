// The standard file-open dialog on a scratch folder, driven as a person would drive it.
#include "classlib_fixture.h"
#include "platform/classlib/file_dialog.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

namespace classlib_test {
namespace {

namespace fs = std::filesystem;
using platform::headless::DialogDriver;
using Items = std::vector<std::string>;

// A short folder under /tmp, so that the directory label shows its path whole.
fs::path MakeScratchFolder() {
    // create_directory gives false when the folder already exists, so a number in use leads to
    // another try, while a real failure such as a missing /tmp throws and ends the loop. The path
    // has at most 18 characters: 5 for /tmp/, 7 for the prefix and up to 6 digits.
    std::random_device random;
    for (;;) {
        fs::path folder = fs::path("/tmp") / ("lvx-fd-" + std::to_string(random() % 1000000));
        if (fs::create_directory(folder)) return folder;
    }
}

// Gives each test a folder of its own as the current directory, a parent window, and a buffer that
// starts as the mask *.dxf.
class FileDialogTest : public ClasslibTest {
  protected:
    void SetUp() override {
        ClasslibTest::SetUp();
        // The current directory belongs to the whole process, so it is saved before the change and
        // put back in TearDown for the tests that follow.
        previous_ = fs::current_path();
        folder_ = MakeScratchFolder();
        fs::current_path(folder_);
        // One file has its extension in capitals, one in small letters, one falls outside the mask
        // and one is hidden, so a listing shows which rule went wrong.
        for (const char* file : {"HOUSE.DXF", "plan.dxf", "notes.txt", ".hidden.dxf"})
            std::ofstream(folder_ / file) << "x";
        // In plain byte order Zeta would come before sub; the expected order sub, Zeta therefore
        // shows that sorting ignores case. The .git folder must not be listed.
        for (const char* dir : {"sub", "Zeta", ".git"})
            fs::create_directory(folder_ / dir);
        std::ofstream(folder_ / "sub" / "inner.dxf") << "x";
        ASSERT_TRUE(parent_.Create());
        SetPath("*.dxf");
    }
    void TearDown() override {
        // Leaves the scratch folder before deleting it, as a browsing test can end with a
        // subfolder as the current directory.
        fs::current_path(previous_);
        fs::remove_all(folder_);
        ClasslibTest::TearDown();
    }

    // Clearing the whole buffer supplies the terminating zero and wipes a longer path left by an
    // earlier run. The text must be shorter than FileDialogPathSize, as nothing here checks its
    // length.
    void SetPath(const std::string& text) {
        std::memset(path_, 0, sizeof path_);
        std::memcpy(path_, text.data(), text.size());
    }
    // Runs the dialog with the script; Esc follows when the script leaves it open.
    int Run(std::function<void(DialogDriver&)> script) {
        // The script has to be waiting before Execute starts, because Execute does not return
        // until the dialog is over.
        platform::headless::QueueDialogScript(std::move(script));
        return TFileDialog(&parent_, path_).Execute();
    }
    std::string In(const std::string& name) const { return (folder_ / name).string(); }

    fs::path folder_;
    // Serves both ways: it holds the mask when the dialog opens and the full path after OK. After
    // Cancel it still holds the mask.
    char path_[FileDialogPathSize];

  private:
    fs::path previous_;
    TWindow parent_{nullptr, "Parent"};
};

TEST_F(FileDialogTest, OpensOnTheCurrentDirectoryWithTheMasksFiles) {
    Items files, directories;
    std::string shown, edit, caption;
    int limit = 0;
    // The script copies what it sees into locals, and the checks come after Run, when the dialog
    // is gone. It never ends the dialog itself, so the closing Esc gives IDCANCEL.
    int result = Run([&](DialogDriver& d) {
        caption = d.Caption();
        shown = d.Text(DirectoryText);
        edit = d.Text(FileNameEdit);
        limit = d.TextLimit(FileNameEdit);
        files = d.Items(FileList);
        directories = d.Items(DirectoryList);
    });
    EXPECT_EQ(caption, "File Open");
    EXPECT_EQ(shown, folder_.string());
    EXPECT_EQ(edit, "*.dxf");
    EXPECT_EQ(limit, FileDialogPathSize - 1);
    EXPECT_EQ(files, (Items{"HOUSE.DXF", "plan.dxf"})) << "case ignored, hidden files left out";
    // The way up comes first and without brackets; the folders follow in brackets, sorted without
    // regard to case.
    EXPECT_EQ(directories, (Items{"..", "[sub]", "[Zeta]"}));
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_STREQ(path_, "*.dxf") << "Cancel keeps the mask";
}

TEST_F(FileDialogTest, TheTemplatesControls) {
    Items labels;
    bool okIsDefault = false;
    Run([&](DialogDriver& d) {
        for (int id : {FileNameEdit, DirectoryText, FileList, DirectoryList, IDOK, IDCANCEL})
            EXPECT_NE(d.Control(id), nullptr) << id;
        // The labels share the id -1 and cannot be looked up by number, so they are gathered by
        // kind in template order.
        for (const auto& control : d.Template().controls)
            if (control.kind == platform::user::ControlKind::LeftText && control.id == -1)
                labels.push_back(control.text);
        okIsDefault = d.Control(IDOK)->kind == platform::user::ControlKind::DefaultPushButton;
    });
    EXPECT_EQ(labels, (Items{"File&name:", "Directory:", "&Files:", "&Directories:"}));
    EXPECT_TRUE(okIsDefault);
}

TEST_F(FileDialogTest, OkGivesTheFullPathOfTheFileNamed) {
    struct Case {
        const char* typed;
        std::string path;
    };
    // The extension is added first, then compared with the files there. HOUSE becomes HOUSE.dxf,
    // which differs from HOUSE.DXF only in the extension, and takes that file's case. Typed as
    // house it becomes house.dxf and stays so, although HOUSE.DXF is in the same folder, because
    // the case of the name itself differs.
    const Case cases[] = {
        {"HOUSE.DXF", In("HOUSE.DXF")}, // the case is kept
        {"house", In("house.dxf")},     // the mask's extension; need not exist
        {"HOUSE", In("HOUSE.DXF")},     // ... and takes the case of a file that is there
        {"sub/inner", In("sub/inner.dxf")},
        {"sub/../plan.dxf", In("plan.dxf")}, // directories expanded
        {"  plan.dxf ", In("plan.dxf")},     // blanks around it
        {"/elsewhere/Lower.Dxf", "/elsewhere/Lower.Dxf"},
    };
    for (const Case& c : cases) {
        // The round before left a full path in the buffer, so the mask must be set again or the
        // dialog would open on that path.
        SetPath("*.dxf");
        int result = Run([&](DialogDriver& d) {
            d.Type(FileNameEdit, c.typed);
            d.Enter();
        });
        EXPECT_EQ(result, IDOK) << c.typed;
        EXPECT_EQ(std::string(path_), c.path) << c.typed;
        EXPECT_EQ(fs::current_path(), folder_) << "choosing a file browses nowhere";
    }
}

TEST_F(FileDialogTest, TheListsChooseAFile) {
    std::string edit;
    EXPECT_EQ(Run([&](DialogDriver& d) {
                  // Selecting only fills the edit field, and OK then takes the name from there;
                  // the double click further down does both in one step.
                  d.Select(FileList, "plan.dxf");
                  edit = d.Text(FileNameEdit);
                  d.Press(IDOK);
              }),
              IDOK);
    EXPECT_EQ(edit, "plan.dxf");
    EXPECT_EQ(std::string(path_), In("plan.dxf"));

    SetPath("*.dxf");
    EXPECT_EQ(Run([](DialogDriver& d) { d.DoubleClick(FileList, "HOUSE.DXF"); }), IDOK);
    EXPECT_EQ(std::string(path_), In("HOUSE.DXF"));
}

TEST_F(FileDialogTest, BrowsingChangesTheCurrentDirectory) {
    std::vector<std::string> shown;
    Items innerFiles, selectedEdit;
    // Records the directory label. Of the five moves in the script, the second return to the
    // parent is not recorded, so four entries are expected.
    auto look = [&](DialogDriver& d) { shown.push_back(d.Text(DirectoryText)); };
    int result = Run([&](DialogDriver& d) {
        d.Type(FileNameEdit, "sub");
        d.Enter();
        look(d);
        innerFiles = d.Items(FileList);
        // After entering a folder by name the edit field shows the mask again, not the typed
        // "sub", so a second Enter would not try to enter it once more.
        selectedEdit.push_back(d.Text(FileNameEdit));
        d.Type(FileNameEdit, "..");
        d.Enter();
        look(d);
        d.DoubleClick(DirectoryList, "[Zeta]");
        look(d);
        d.DoubleClick(DirectoryList, "..");
        d.Select(DirectoryList, "[sub]");
        selectedEdit.push_back(d.Text(FileNameEdit));
        d.Enter();
        look(d);
    });
    EXPECT_EQ(shown,
              (std::vector<std::string>{In("sub"), folder_.string(), In("Zeta"), In("sub")}));
    EXPECT_EQ(innerFiles, Items{"inner.dxf"});
    EXPECT_EQ(selectedEdit, (Items{"*.dxf", "sub/*.dxf"}));
    EXPECT_EQ(result, IDCANCEL);
    // Cancel leaves the path buffer alone but does not undo the browsing.
    EXPECT_EQ(fs::current_path(), folder_ / "sub") << "the directory shown last stays current";
    EXPECT_STREQ(path_, "*.dxf");
}

TEST_F(FileDialogTest, TypingAMaskListsWithItAndLendsItsExtension) {
    Items files;
    int result = Run([&](DialogDriver& d) {
        // The mask replaces *.dxf for the rest of the dialog. It finds notes.txt without regard to
        // case, and report then gains .TXT just as typed, since no file of that name is there to
        // lend its case.
        d.Type(FileNameEdit, "*.TXT");
        d.Enter();
        files = d.Items(FileList);
        d.Type(FileNameEdit, "report");
        d.Enter();
    });
    EXPECT_EQ(files, Items{"notes.txt"});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(std::string(path_), In("report.TXT"));
}

TEST_F(FileDialogTest, APathThatDoesNotFitIsRefusedAndTheDialogStaysOpen) {
    // A name that brings the full path to exactly the longest path the system takes fits; one
    // more character does not. The file need not exist, so the name may be longer than a file
    // system's names.
    std::size_t room = FileDialogPathSize - 1 - (folder_.string().size() + 1);
    // The 4 is the length of ".dxf". With it, fits has exactly room characters and tooLong has
    // room + 1. Even the long name is shorter than the edit field's limit, so it arrives whole and
    // only the full path is too long.
    std::string fits(room - 4, 'f'), tooLong(room - 3, 'g');
    bool openAfterRefusal = false;
    int result = Run([&](DialogDriver& d) {
        d.Type(FileNameEdit, tooLong + ".dxf");
        d.Enter();
        // Asked inside the script, since by the time Run returns the dialog has ended in either
        // case.
        openAfterRefusal = !d.Ended();
        d.Type(FileNameEdit, fits); // ".dxf" is added
        d.Enter();
    });
    const auto& boxes = platform::headless::MessageBoxes();
    // An assertion that stops the test, because the lines below index the first box. A count of
    // one also shows that the name that fits raised no message.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Path too long \"" + (folder_ / (tooLong + ".dxf")).string() + "\"");
    EXPECT_EQ(boxes[0].caption, "File Open");
    EXPECT_EQ(boxes[0].style & MB_ICONMASK, MB_ICONHAND);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(std::string(path_), In(fits + ".dxf"));
    EXPECT_EQ(std::strlen(path_), std::size_t(FileDialogPathSize - 1));
}

// A folder deep below a long path is entered and its file chosen; the label keeps the start of
// the path and the folder's own name, cut in the middle to its width.
TEST_F(FileDialogTest, ADeepFolderIsShownElidedInTheMiddleAndItsFilesAreChosen) {
    // Each name stays below the 255 characters common for one name, while the two together are far
    // wider than the label.
    const std::string first(120, 'a'), second(120, 'b');
    const fs::path deep = folder_ / first / second;
    fs::create_directories(deep);
    std::ofstream(deep / "plan.dxf") << "x";
    std::string shown;
    std::size_t across = 0;
    int result = Run([&](DialogDriver& d) {
        d.Type(FileNameEdit, first + "/" + second);
        d.Enter();
        shown = d.Text(DirectoryText);
        HWND label = d.Item(DirectoryText);
        RECT client{};
        GetClientRect(label, &client);
        // The low word of the base units is the width of a character, so this is the number of
        // whole characters the label holds. A label 240 pixels wide with 8-pixel characters would
        // hold 30.
        across = std::size_t(client.right / LOWORD(DWORD(GetDialogBaseUnits())));
        d.Type(FileNameEdit, "plan");
        d.Enter();
    });
    // A very narrow label would leave almost no text around the dots, and the comparisons below
    // would then prove little.
    ASSERT_GT(across, 10u);
    EXPECT_EQ(shown.size(), across);
    // The path itself holds no run of dots, so the first one found is the cut. The text before it
    // must be the start of the path and the text after it the end.
    const std::size_t dots = shown.find("...");
    ASSERT_NE(dots, std::string::npos) << shown;
    EXPECT_EQ(shown.substr(0, dots), deep.string().substr(0, dots));
    EXPECT_TRUE(deep.string().ends_with(shown.substr(dots + 3))) << shown;
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(std::string(path_), (deep / "plan.dxf").string());
}

} // namespace
} // namespace classlib_test
