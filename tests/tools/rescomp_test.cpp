// The resource compiler: what it reads from the readable source, and where it says a source is
// wrong.
#include "platform/user/user.h"
#include "tools/rescomp/registration_writer.h"
#include "tools/rescomp/resource_source.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::user;
using rescomp::ParseResources;
using rescomp::TResourceFile;

// Feeds resource sources held in strings to the parser and compares the menus, dialogs and icons
// it fills in, or the exact message it gives on failure. One large valid source covers the
// accepted forms, and a table of small broken ones covers the errors. The last test goes the other
// way, from a resource built in memory to generated C++ text. Icon rows come from a helper whose
// default row mixes upper and lower case digits, so both cases are read.
std::string IconRows(int rows, const char* row = "0123456789ABCDEF0123456789abcdef") {
    std::string text;
    for (int i = 0; i < rows; ++i)
        text += std::string("  row ") + row + "\n";
    return text;
}

TEST(ResourceSource, ReadsMenusDialogsAndIcons) {
    std::string source = "// a comment\n"
                         "menu Bar\n"
                         "  popup \"&File\"  // after a statement too\n"
                         "    item \"Say \\\"hi\\\" \\\\ there\" 7\n"
                         "    popup \"More\"\n"
                         "      item \"Deep\" 8\n"
                         "    end\n"
                         "  end\n"
                         "  item \" \" 0\n"
                         "end\n"
                         "dialog #300\n"
                         "  caption \"Box\"\n"
                         "  style WS_POPUP WS_CAPTION\n"
                         "  style DS_MODALFRAME\n"
                         "  rect 1 2 30 40\n"
                         "  font \"System\" 10\n"
                         "  control -1 text \"Name:\" 5 6 7 8\n"
                         "  control 1 default-button \"OK\" 9 10 11 12 WS_TABSTOP WS_GROUP\n"
                         "end\n"
                         "icon Pic\n"
                         "  colour 15 1 2 3\n" +
                         IconRows(32) + "end\n";
    TResourceFile r;
    std::string error;
    // The checks below index into the results, so a failed parse has to stop the test here.
    ASSERT_TRUE(ParseResources(source, r, error)) << error;

    ASSERT_EQ(r.Menus.size(), 1u);
    EXPECT_EQ(r.Menus[0].first, "Bar");
    const auto& bar = r.Menus[0].second.items;
    ASSERT_EQ(bar.size(), 2u);
    EXPECT_TRUE(bar[0].popup);
    EXPECT_EQ(bar[0].text, "&File");
    ASSERT_EQ(bar[0].items.size(), 2u);
    // The source spells this with backslash escapes for the quotes and the backslash; the parsed
    // text holds the bare characters.
    EXPECT_EQ(bar[0].items[0].text, "Say \"hi\" \\ there");
    EXPECT_EQ(bar[0].items[0].id, 7u);
    EXPECT_EQ(bar[0].items[1].items.at(0).id, 8u);
    // An item whose text is a single blank is kept, and its text is not trimmed.
    EXPECT_EQ(bar[1].text, " ");

    ASSERT_EQ(r.Dialogs.size(), 1u);
    // A name written #300 must give the same key as the integer resource 300, so the keys are
    // compared and not the strings.
    EXPECT_EQ(ResourceKey(r.Dialogs[0].first.c_str()), ResourceKey(MAKEINTRESOURCE(300)));
    const DialogTemplate& d = r.Dialogs[0].second;
    EXPECT_EQ(d.caption, "Box");
    // The two style lines add up: the second does not replace the first.
    EXPECT_EQ(d.style, WS_POPUP | WS_CAPTION | DS_MODALFRAME);
    EXPECT_EQ(d.rect.width, 30);
    EXPECT_EQ(d.fontSize, 10);
    ASSERT_EQ(d.controls.size(), 2u);
    EXPECT_EQ(d.controls[0].id, -1);
    EXPECT_EQ(d.controls[1].kind, ControlKind::DefaultPushButton);
    // Holds just the styles named on the control's line; being the default button shows in kind.
    EXPECT_EQ(d.controls[1].style, WS_TABSTOP | WS_GROUP);
    EXPECT_EQ(d.controls[1].rect.height, 12);

    ASSERT_EQ(r.Icons.size(), 1u);
    const IconImage& icon = r.Icons[0].second;
    EXPECT_EQ(icon.palette[15], RGB(1, 2, 3));
    // One palette index per pixel, 32 to a row: pixel 1 is the digit 1, pixel 31 the lower case f,
    // and pixel 32 * 31 + 10 the A in the last stored row.
    EXPECT_EQ(icon.indices[1], 1);
    EXPECT_EQ(icon.indices[31], 15);
    EXPECT_EQ(icon.indices[32 * 31 + 10], 10);
}

TEST(ResourceSource, NamesTheLineOfAnError) {
    struct Case {
        std::string source;
        std::string error;
    };
    const Case cases[] = {
        {"widget W\n", "line 1: menu, dialog or icon expected, not 'widget'"},
        {"menu M\n  item \"x\" 1\n", "line 1: menu without end"},
        {"menu M\n\n  item \"open\n", "line 3: unterminated text or bad escape"},
        {"menu M\n  item \"x\" 70000\nend\n", "line 2: 70000 is not within 0 to 65535"},
        {"menu M\n  item x 1\nend\n", "line 2: a text in double quotes expected"},
        {"menu M\n  item \"x\"\nend\n", "line 2: 'item' takes 2 values"},
        {"menu M\nend\nmenu m\nend\n", "line 3: a second resource m"},
        {"dialog D\n  style WS_FOO\nend\n", "line 2: unknown style 'WS_FOO'"},
        {"dialog D\n  control 1 knob \"x\" 0 0 1 1\nend\n", "line 2: unknown control kind"},
        {"dialog D\n  rect 1 2 three 4\nend\n", "line 2: 'three' is not a number"},
        {"icon I\n  row 0123\nend\n", "line 2: a row holds 32 hexadecimal digits"},
        {"icon I\n" + IconRows(1, "0123456789ABCDEF0123456789ABCDEG") + "end\n",
         "line 2: 'G' is not a hexadecimal digit"},
        {"icon I\n" + IconRows(31) + "end\n", "line 33: an icon has 32 rows"},
        {"icon I\n  colour 16 0 0 0\nend\n", "line 2: 16 is not within 0 to 15"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so no resource or message is carried over from the one before.
        TResourceFile r;
        std::string error;
        EXPECT_FALSE(ParseResources(c.source, r, error)) << c.source;
        EXPECT_EQ(error, c.error) << c.source;
    }
}

TEST(RegistrationSource, TextsBecomeExactLiterals) {
    TResourceFile r;
    // The literal is split after \xE9 because a hexadecimal escape takes in every hexadecimal
    // digit that follows, and the 7 would become part of it.
    r.Menus.push_back({"M", MenuTemplate{{MenuCommand("a\"b\\c\xE9"
                                                      "7",
                                                      1)}}});
    std::string source = rescomp::RegistrationSource(r, "RegisterTest", "test.res");
    EXPECT_NE(source.find("void RegisterTest() {"), std::string::npos);
    // Byte 0xE9 is 351 in octal. An octal escape ends after three digits, so the 7 behind it stays
    // a character of its own without splitting the literal.
    EXPECT_NE(source.find(R"(MenuCommand("a\"b\\c\3517", 1))"), std::string::npos) << source;
}

} // namespace
