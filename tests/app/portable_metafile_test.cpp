// "Portable MetaFile": the checkable last item of "Transfer", the kind of file that the next
// "DXF ==> MetaFile" writes, and the settings file that remembers it from one start to the next.
#include "app/settings.h"
#include "app_fixture.h"
#include "tests/support/dxf_builder.h"

#include <cstdint>
#include <vector>

namespace app_test {
namespace {

using platform::headless::MenuItemChanges;

// A white line and a red one across the 800 x 600 window.
std::string TwoLines() {
    using namespace run_test;
    // The second line carries the pair 62, 1, its colour; the first has none, so the recorded
    // picture holds two colours to play back.
    return Drawing(Section("HEADER", Extents(0, 0, 200, 100)) +
                   Section("ENTITIES", Line(0, 0, 100, 50) + Line(10, 90, 190, 10, {{62, "1"}})));
}

// The conversion from char to uint8_t is modulo 256: a byte such as 0xD7, negative where char is
// signed, comes out as 0xD7 again and compares as written.
std::vector<std::uint8_t> ReadBytes(const fs::path& file) {
    std::string text = ReadText(file);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Low byte first, as metafiles store their words: the bytes 01 00 give 1. With at(), a file that
// is too short throws and fails the test instead of reading past the end.
std::uint16_t WordAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint16_t(bytes.at(at) | bytes.at(at + 1) << 8);
}

// The key 0x9AC6CDD7 lies low byte first in the file. The size is tested before the bytes, so a
// file shorter than the key is simply not a placeable one.
bool StartsWithPlaceableKey(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 4 && bytes[0] == 0xD7 && bytes[1] == 0xCD && bytes[2] == 0xC6 &&
           bytes[3] == 0x9A;
}

class PortableMetafile : public AppTest {
  protected:
    // The base comes first: Write() needs the folder it prepares.
    void SetUp() override {
        AppTest::SetUp();
        Write("lines.dxf", TwoLines());
    }
    // Position 1 is the second pop-up, after "Draw". The handle is asked for at each call, so none
    // is kept across a Restart().
    HMENU TransferMenu() { return GetSubMenu(GetMenu(Hwnd()), 1); }
    bool Checked() {
        return GetMenuState(TransferMenu(), CmPortableMetafile, MF_BYCOMMAND) == MF_CHECKED;
    }
    // "DXF ==> MetaFile" on the drawing ("OverWrite ?" answered Yes): the metafile's bytes.
    std::vector<std::uint8_t> Record() {
        // The answer has to wait in the queue before the command runs, because Command() returns
        // only once the metafile is there to be read.
        platform::headless::QueueMessageBoxAnswer(IDYES);
        Command(CmDxfToMetafile, "lines.dxf");
        return ReadBytes(folder_ / "lines.WMF");
    }
};

TEST_F(PortableMetafile, IsTheLastItemOfTransferAndStartsUnchecked) {
    HMENU transfer = TransferMenu();
    // Positions count from 0, so the last item is one below the count.
    int last = GetMenuItemCount(transfer) - 1;
    char text[32];
    GetMenuString(transfer, last, text, sizeof text);
    EXPECT_STREQ(text, "Portable MetaFile");
    EXPECT_EQ(GetMenuItemID(transfer, last), CmPortableMetafile);
    EXPECT_EQ(GetMenuState(transfer, UINT(last), MF_BYPOSITION), MF_UNCHECKED);
    EXPECT_FALSE(Window().PortableMetafile);
}

// The same drawing is recorded three times, plain, portable and plain again, each over the file
// before it; only the menu item changes in between.
TEST_F(PortableMetafile, ChoosingItMakesTheNextMetafilePortableAndItPlaysAsDrawn) {
    std::vector<std::uint8_t> plain = Record();
    // 18 bytes is the size of the standard header. A shorter file ends the test here.
    ASSERT_GE(plain.size(), 18u);
    EXPECT_FALSE(StartsWithPlaceableKey(plain));
    EXPECT_EQ(WordAt(plain, 0), 1) << "a plain metafile on disk starts with its standard header";

    // Counted beforehand, so that the command is seen to report exactly one change.
    std::size_t shown = MenuItemChanges().size();
    Command(CmPortableMetafile);
    EXPECT_TRUE(Checked());
    EXPECT_TRUE(Window().PortableMetafile);
    ASSERT_EQ(MenuItemChanges().size(), shown + 1) << "the screen is told";
    EXPECT_EQ(MenuItemChanges().back().command, CmPortableMetafile);
    EXPECT_EQ(MenuItemChanges().back().state, MF_CHECKED);

    // The pixels are taken straight after the recording, before the playback below replaces them.
    std::vector<std::uint8_t> portable = Record();
    Surface drawn = Pixels();
    ASSERT_TRUE(StartsWithPlaceableKey(portable));
    // The box is the maximised client area the drawing was made in.
    EXPECT_EQ(WordAt(portable, 10), MaximisedWidth);
    // Four bytes of key and a two-byte handle precede the box, so its left, top, right and bottom
    // lie at 6, 8, 10 and 12.
    EXPECT_EQ(WordAt(portable, 12), MaximisedHeight);
    EXPECT_GT(portable.size(), plain.size());

    Command(CmPlayMetafile, "lines.WMF");
    EXPECT_EQ(run_test::DifferingPixels(Pixels(), drawn), 0);
    // Two black windows would also be equal, so something has to be lit.
    EXPECT_GT(CountOf(Pixels(), White), 0);

    Command(CmPortableMetafile);
    EXPECT_FALSE(Checked());
    EXPECT_EQ(MenuItemChanges().back().state, MF_UNCHECKED);
    EXPECT_EQ(Record(), plain) << "byte for byte the plain file again";
    EXPECT_FALSE(fs::exists(SettingsFile())) << "this app was given no settings file";
}

TEST_F(PortableMetafile, TheChoiceSurvivesARestartBesideFitToDrawing) {
    Restart();
    EXPECT_FALSE(Checked()) << "no settings file yet";
    Command(CmPortableMetafile);
    EXPECT_EQ(ReadText(SettingsFile()), "fit-to-drawing=0\nportable-metafile=1\n");

    Restart();
    EXPECT_TRUE(Checked());
    EXPECT_TRUE(Window().PortableMetafile);
    EXPECT_FALSE(Window().FitToDrawing);
    EXPECT_TRUE(StartsWithPlaceableKey(Record()));

    // The other item now changes the file, which must not lose the choice made here.
    Command(CmFitToDrawing); // writes both, this one as it is
    EXPECT_EQ(ReadText(SettingsFile()), "fit-to-drawing=1\nportable-metafile=1\n");
    Restart();
    EXPECT_TRUE(Checked());
    EXPECT_TRUE(Window().FitToDrawing);

    Command(CmPortableMetafile);
    Restart();
    EXPECT_FALSE(Checked());
    EXPECT_FALSE(Window().PortableMetafile);
    EXPECT_TRUE(Window().FitToDrawing);
    EXPECT_FALSE(StartsWithPlaceableKey(Record()));
}

} // namespace
} // namespace app_test
