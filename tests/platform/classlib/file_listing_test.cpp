// Masks as the file dialog applies them.
#include "platform/classlib/file_listing.h"

#include <gtest/gtest.h>

namespace {

using classlib::MaskExtension;
using classlib::MatchesMask;

TEST(FileMask, MatchesIgnoringCase) {
    struct Case {
        const char* name;
        const char* mask;
        bool matches;
    };
    // In abcbc the star must first give up on the earlier bc and stretch over it to reach the last
    // one. A mask has to cover the whole name, so a*c fails on abcd. The mask *.* also takes a
    // name without a dot.
    const Case cases[] = {
        {"HOUSE.DXF", "*.dxf", true},
        {"house.dxf", "*.DXF", true},
        {"house.dxf.bak", "*.dxf", false},
        {"house.wmf", "*.dxf", false},
        {"a.dxf", "?.dxf", true},
        {"ab.dxf", "?.dxf", false},
        {"plan2.dxf", "plan*.d?f", true},
        {"abcbc", "a*bc", true},
        {"abcd", "a*c", false},
        {"README", "*.*", true},
        {"x.y", "*.*", true},
        {"README", "*.dxf", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << c.name << " " << c.mask;
}

// The extension keeps the mask's case. Where it holds a wildcard, or the mask has no dot, the
// result is empty, as there is no definite text to add to a name.
TEST(FileMask, ExtensionForANameWithoutOne) {
    EXPECT_EQ(MaskExtension("*.dxf"), ".dxf");
    EXPECT_EQ(MaskExtension("*.WMF"), ".WMF");
    EXPECT_EQ(MaskExtension("*.*"), "");
    EXPECT_EQ(MaskExtension("*.d?f"), "");
    EXPECT_EQ(MaskExtension("*"), "");
}

} // namespace
