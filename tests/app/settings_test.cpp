// The settings file: where it is, what is read from it, and that it is replaced whole or not at
// all.
#include "app/settings.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/variable_setting.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test_support::TVariableSetting;

// Stream-buffer iterators skip no white space, and binary mode leaves line ends alone, so the text
// is compared byte for byte. A file that cannot be opened gives "".
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary: it is flushed and closed at the end of the statement, so the code
// under test finds the whole text. Earlier contents are cut off.
void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

class Settings : public testing::Test {
  protected:
    // The order of these three members matters: folder_ is initialised from scratch_, and file_
    // from folder_.
    test_support::TScratchFolder scratch_{"lvx-settings"};
    fs::path folder_ = scratch_.Path();
    // Neither "config" nor "lumivex" is created here, so a test starts without the file and
    // without its folders.
    fs::path file_ = folder_ / "config" / "lumivex" / "settings";

    // Everything in the folder, but the file itself: what a write leaves behind.
    std::vector<fs::path> Leftovers(const fs::path& folder) const {
        std::vector<fs::path> names;
        // The iterator does not descend, and it yields the folder joined with a name. The
        // comparison with file_ therefore works when the folder is given as file_'s own parent
        // path.
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.path() != file_) names.push_back(entry.path().filename());
        return names;
    }
};

TEST_F(Settings, AreInTheXdgConfigFolderElseInDotConfigOfTheHome) {
    struct Case {
        // An unset variable is nullopt and an empty one is ""; both occur below, and both must
        // lead to the home folder.
        std::optional<std::string> config, home;
        std::string expected; // "" for the passwd entry's home
    };
    const Case cases[] = {
        {"/x/conf", "/home/h", "/x/conf/lumivex/settings"},
        {"relative/conf", "/home/h", "/home/h/.config/lumivex/settings"},
        {""s, "/home/h", "/home/h/.config/lumivex/settings"},
        {std::nullopt, "/home/h", "/home/h/.config/lumivex/settings"},
        {std::nullopt, "relative/home", ""},
        {std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config.value_or("(unset)") + " " + c.home.value_or("(unset)"));
        // Declared inside the loop, the two settings last for one case, and the path is asked for
        // while both are in force.
        TVariableSetting config("XDG_CONFIG_HOME", c.config);
        TVariableSetting home("HOME", c.home);
        fs::path path = SettingsFilePath();
        if (!c.expected.empty()) {
            EXPECT_EQ(path, c.expected);
        } else {
            // The passwd home differs from one machine to the next, so only what holds for any of
            // them is checked: an absolute path with the usual ending.
            EXPECT_TRUE(path.is_absolute()) << path;
            EXPECT_TRUE(path.string().ends_with("/.config/lumivex/settings")) << path;
        }
    }
}

TEST_F(Settings, ReadTheFileOrGiveTheDefaultsForOneThatIsNotRight) {
    struct Case {
        // A std::string rather than a char pointer, so that the case with a NUL inside keeps the
        // characters after it.
        std::string text;
        bool fit, portable;
    };
    const Case cases[] = {
        {"fit-to-drawing=1\n", true, false},
        {"fit-to-drawing=1", true, false},
        {"  fit-to-drawing = 1 \r\n", true, false},
        {"# mine\n\nlanguage=fr\nfit-to-drawing=1\n", true, false},
        {"fit-to-drawing=1\nfit-to-drawing=0\n", false, false}, // the last one counts
        {"fit-to-drawing=0\n", false, false},
        {"portable-metafile=1\n", false, true},
        {"portable-metafile=1\nfit-to-drawing=1\n", true, true},
        {"fit-to-drawing=1\nportable-metafile=0\n", true, false},
        {"", false, false},
        // Malformed: all of it is ignored.
        {"fit-to-drawing=1\nnonsense\n", false, false},
        {"fit-to-drawing=1\n=0\n", false, false},
        {"fit-to-drawing=true\n", false, false},
        {"fit-to-drawing=\n", false, false},
        {"fit-to-drawing=1\nportable-metafile=yes\n", false, false},
        {"portable-metafile=1\nportable-metafile\n", false, false},
        {"fit-to-drawing=1\0\n"s, false, false},
        {"fit-to-drawing=1\n" + std::string(70000, '#'), false, false}, // too large for ours
    };
    for (const Case& c : cases) {
        // Cut to 40 characters, or the case of 70000 would flood a failure message.
        SCOPED_TRACE(c.text.substr(0, 40));
        WriteText(file_, c.text);
        TSettings settings = ReadSettings(file_);
        EXPECT_EQ(settings.FitToDrawing, c.fit);
        EXPECT_EQ(settings.PortableMetafile, c.portable);
    }
}

// The path is used for one obstacle after another: nothing, a folder, then a FIFO, each cleared
// before the next is made.
TEST_F(Settings, AFileThatCannotBeReadGivesTheDefaults) {
    EXPECT_FALSE(ReadSettings(file_).FitToDrawing) << "missing";
    fs::create_directories(file_);
    EXPECT_FALSE(ReadSettings(file_).FitToDrawing) << "a folder";
    // Removes only the empty folder at the end of the path; its parents stay, and mkfifo needs
    // them.
    fs::remove(file_);
    // Opening a FIFO for reading normally waits for a writer. There is none here, so a plain open
    // would hang the test rather than fail it.
    ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
    EXPECT_FALSE(ReadSettings(file_).FitToDrawing) << "a FIFO, which must not hold us up";
    EXPECT_FALSE(ReadSettings({}).FitToDrawing) << "no path";
}

TEST_F(Settings, AWriteMakesTheFoldersAndKeepsTheLinesOfOthers) {
    ASSERT_TRUE(WriteSettings(file_, {.FitToDrawing = true}));
    EXPECT_EQ(ReadText(file_), "fit-to-drawing=1\nportable-metafile=0\n");
    // Masked to the permission bits, the new folder must be 0700: open to its owner and to nobody
    // else.
    EXPECT_EQ(fs::status(file_.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(ReadSettings(file_).FitToDrawing);

    // The known key is changed where it stands, the lines around it keep their places, and the key
    // the file lacked is added at the end.
    WriteText(file_, "# mine\nlanguage=fr\nfit-to-drawing=1\n");
    ASSERT_TRUE(WriteSettings(file_, {.FitToDrawing = false, .PortableMetafile = true}));
    EXPECT_EQ(ReadText(file_), "# mine\nlanguage=fr\nfit-to-drawing=0\nportable-metafile=1\n");
    TSettings read = ReadSettings(file_);
    EXPECT_FALSE(read.FitToDrawing);
    EXPECT_TRUE(read.PortableMetafile);

    WriteText(file_, "nonsense\n"); // understood by nobody: replaced
    ASSERT_TRUE(WriteSettings(file_, {.FitToDrawing = true}));
    EXPECT_EQ(ReadText(file_), "fit-to-drawing=1\nportable-metafile=0\n");
    // After three writes the folder holds the settings file alone.
    EXPECT_TRUE(Leftovers(file_.parent_path()).empty());
}

// Settings kept elsewhere and linked in (as dotfile managers do) stay so.
TEST_F(Settings, AWriteThroughASymbolicLinkReplacesWhatItPointsTo) {
    fs::path kept = folder_ / "dotfiles" / "lumivex-settings";
    WriteText(kept, "fit-to-drawing=0\n");
    fs::create_directories(file_.parent_path());
    // A relative target is resolved from the link's own folder: two steps up from config/lumivex
    // is the scratch folder, where dotfiles lies.
    fs::create_symlink("../../dotfiles/lumivex-settings", file_);
    ASSERT_TRUE(WriteSettings(file_, {.FitToDrawing = true}));
    // Renaming a new file over the link itself would leave an ordinary file here and the kept one
    // unchanged.
    EXPECT_TRUE(fs::is_symlink(file_));
    EXPECT_EQ(ReadText(kept), "fit-to-drawing=1\nportable-metafile=0\n");
}

TEST_F(Settings, AWriteThatFailsLeavesEverythingAsItWas) {
    // With a file named "config" in the way, the folders for the settings cannot be made.
    WriteText(folder_ / "config", "a file where the folder would be");
    EXPECT_FALSE(WriteSettings(file_, {.FitToDrawing = true}));
    EXPECT_EQ(ReadText(folder_ / "config"), "a file where the folder would be");

    fs::remove(folder_ / "config");
    // The folder is given something inside because an empty one could be removed or replaced
    // unnoticed.
    fs::create_directories(file_ / "inside"); // a folder where the file would be
    EXPECT_FALSE(WriteSettings(file_, {.FitToDrawing = true}));
    EXPECT_TRUE(fs::is_directory(file_ / "inside"));
    // Here the folders exist, so a write may get as far as a new file before it fails; that file
    // must be gone. The obstacle itself is file_ and is not counted.
    EXPECT_TRUE(Leftovers(file_.parent_path()).empty()) << "no new file left behind";
    EXPECT_FALSE(WriteSettings({}, {.FitToDrawing = true}));
}

} // namespace
