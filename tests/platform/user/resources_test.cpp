// Resource names, and the menus and icons made from the resources.
#include "user_fixture.h"

namespace user_test {
namespace {

using namespace platform::user;
using Resources = UserTest;

// Every row adds a template to the same registry, and that row's lookup runs straight after. Names
// compare as whole strings, so "ICON" does not find "ICONE". A number matches only in its hash
// form: "#032512" is read as 32512, while "32512" is a plain name.
TEST_F(Resources, NamesIgnoreCaseAndNumbersMatchTheirHashForm) {
    struct Case {
        const char* registered;
        const char* lookedUp;
        bool found;
    };
    const Case cases[] = {
        {"Icone", "ICONE", true},
        {"ABOUT", "about", true},
        {"#32512", MAKEINTRESOURCE(32512), true},
        {"#32512", "#032512", true},
        {"#32512", "32512", false},
        {"ICONE", "ICON", false},
    };
    for (const Case& c : cases) {
        // Only the registered spelling is traced, since lookedUp may be MAKEINTRESOURCE(32512), a
        // number held in a pointer that cannot be printed as text.
        SCOPED_TRACE(c.registered);
        RegisterDialogResource(c.registered, DialogTemplate{});
        EXPECT_EQ(FindDialogResource(c.lookedUp) != nullptr, c.found);
    }
    EXPECT_FALSE(FindMenuResource("ABOUT")); // each kind has its own names
}

TEST_F(Resources, AWindowGetsItsClassMenuBuiltFromTheTemplate) {
    HWND window = MakeWindow();
    HMENU bar = GetMenu(window);
    ASSERT_EQ(GetMenuItemCount(bar), 3);
    char text[16];
    std::vector<std::string> texts;
    for (int i = 0; i < 3; ++i) {
        // The result is the length of the text without its NUL, so even the title " " gives 1.
        EXPECT_GT(GetMenuString(bar, i, text, sizeof text), 0);
        texts.emplace_back(text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Draw", "About...", " "}));
    EXPECT_EQ(GetMenuItemID(bar, 0), 0xFFFFFFFFu); // a pop-up
    EXPECT_EQ(GetMenuItemID(bar, 1), 104u);
    // Command 0 is an ordinary id here and must stay distinct from 0xFFFFFFFF, the answer for an
    // item without one.
    EXPECT_EQ(GetMenuItemID(bar, 2), 0u);
    // Position 3 is one past the last item. It gives the same value as a pop-up, so the id alone
    // cannot tell the two apart.
    EXPECT_EQ(GetMenuItemID(bar, 3), 0xFFFFFFFFu);

    HMENU draw = GetSubMenu(bar, 0);
    ASSERT_EQ(GetMenuItemCount(draw), 2);
    // " DXF" has four characters; room for 3 leaves " D" and the NUL, and the count returned is 2.
    EXPECT_EQ(GetMenuString(draw, 0, text, 3), 2); // cut to fit, NUL included
    EXPECT_STREQ(text, " D");
    EXPECT_EQ(GetMenuItemID(draw, 1), 102u);
    EXPECT_FALSE(GetSubMenu(bar, 1));

    DestroyWindow(window); // takes its menu along
    // A count of -1 marks a dead handle, where an empty menu would give 0. The pop-up goes with
    // its bar.
    EXPECT_EQ(GetMenuItemCount(bar), -1);
    EXPECT_EQ(GetMenuItemCount(draw), -1);
    EXPECT_FALSE(LoadMenu(nullptr, "NoSuchMenu"));
}

TEST_F(Resources, CheckMarksAreKeptPerItemAndTheScreenIsToldOfEach) {
    using platform::headless::MenuItemChanges;
    HWND window = MakeWindow();
    HMENU bar = GetMenu(window);
    HMENU draw = GetSubMenu(bar, 0);
    EXPECT_EQ(GetMenuState(bar, 102, MF_BYCOMMAND), MF_UNCHECKED);

    // By command from the bar (found in its pop-up), and by position in the pop-up itself.
    EXPECT_EQ(CheckMenuItem(bar, 102, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    // Position 1 in the pop-up is command 102, the item just checked through the bar.
    EXPECT_EQ(GetMenuState(draw, 1, MF_BYPOSITION), MF_CHECKED);
    EXPECT_EQ(GetMenuState(draw, 101, MF_BYCOMMAND), MF_UNCHECKED) << "only that item";
    // CheckMenuItem returns the state from before the call, so checking an item twice gives
    // MF_CHECKED the second time.
    EXPECT_EQ(CheckMenuItem(draw, 1, MF_BYPOSITION | MF_CHECKED), MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(bar, 102, MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(GetMenuState(bar, 102, MF_BYCOMMAND), MF_UNCHECKED);
    EXPECT_EQ(CheckMenuItem(bar, 104, MF_CHECKED), MF_UNCHECKED); // an item on the bar
    EXPECT_EQ(GetMenuState(bar, 1, MF_BYPOSITION), MF_CHECKED);

    const std::vector<platform::headless::MenuItemRecord>& shown = MenuItemChanges();
    // One record for each of the four successful CheckMenuItem calls above; the GetMenuState calls
    // add none.
    ASSERT_EQ(shown.size(), 4u);
    // The record names the menu that holds the item, not the bar that was passed in, and its
    // position counts within that menu.
    EXPECT_EQ(shown[0].menu, draw);
    EXPECT_EQ(shown[0].position, 1);
    EXPECT_EQ(shown[0].command, 102u);
    EXPECT_EQ(shown[0].state, MF_CHECKED);
    EXPECT_EQ(shown[1].state, MF_CHECKED) << "told again, though nothing changed";
    EXPECT_EQ(shown[2].state, MF_UNCHECKED);
    EXPECT_EQ(shown[3].menu, bar);
    EXPECT_EQ(shown[3].command, 104u);

    // A pop-up has no mark, only its item count; missing items and menus give NoMenuItem.
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION), MF_POPUP | 2u << 8);
    EXPECT_EQ(CheckMenuItem(bar, 0, MF_BYPOSITION | MF_CHECKED), NoMenuItem);
    EXPECT_EQ(CheckMenuItem(bar, 999, MF_CHECKED), NoMenuItem);
    EXPECT_EQ(CheckMenuItem(draw, 2, MF_BYPOSITION | MF_CHECKED), NoMenuItem);
    EXPECT_EQ(GetMenuState(bar, 999, MF_BYCOMMAND), NoMenuItem);
    EXPECT_EQ(GetMenuState(bar, 4, MF_BYPOSITION), NoMenuItem);
    DestroyWindow(window);
    EXPECT_EQ(GetMenuState(bar, 104, MF_BYCOMMAND), NoMenuItem);
    EXPECT_EQ(CheckMenuItem(bar, 104, MF_CHECKED), NoMenuItem);
    // Failed calls report nothing to the screen, and destroying the window leaves the earlier
    // records in place.
    EXPECT_EQ(MenuItemChanges().size(), 4u);
}

TEST_F(Resources, LoadIconGivesOneHandlePerIconAndItsPicture) {
    IconImage image;
    image.palette[1] = RGB(255, 255, 0);
    // Indices run row by row, so Size + 2 is the third pixel of the second row.
    image.indices[IconImage::Size + 2] = 1; // (2, 1)
    image.indices[0] = IconImage::Colours;  // outside the palette
    RegisterIconResource("TESTICON", image);

    HICON icon = LoadIcon(nullptr, "TestIcon");
    ASSERT_TRUE(icon);
    EXPECT_EQ(LoadIcon(nullptr, "TESTICON"), icon);
    EXPECT_FALSE(LoadIcon(nullptr, "NoSuchIcon"));
    ASSERT_TRUE(FindIcon(icon));
    platform::Surface pixels = IconSurface(*FindIcon(icon));
    EXPECT_EQ(pixels.width, IconImage::Size);
    // A COLORREF keeps red in its low byte, a surface pixel in its high one: RGB(255, 255, 0) is
    // 0x00FFFF as a COLORREF and 0xFFFF00 here.
    EXPECT_EQ(pixels.At(2, 1), 0xFFFF00u);
    // An index beyond the palette is drawn as 0.
    EXPECT_EQ(pixels.At(0, 0), 0u);
}

} // namespace
} // namespace user_test
