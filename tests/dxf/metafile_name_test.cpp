// The name of the metafile that "DXF ==> MetaFile" records beside the DXF.
#include "dxf/draw_session.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(MetafileName, CutsTheLastPathComponentAtItsFirstDot) {
    struct Case {
        const char* path;
        const char* name;
    };
    // Dots in folders don't count, so "/plans.d/house" has nothing to cut and just gains ".WMF",
    // while "/plans/.dxf" is cut to an empty stem and still succeeds.
    const Case cases[] = {
        {"/plans/house.dxf", "/plans/house.WMF"},
        {"/plans/ver1.2/house.dxf", "/plans/ver1.2/house.WMF"},
        {"/plans/house.old.dxf", "/plans/house.WMF"},
        {"/plans/house", "/plans/house.WMF"},
        {"/plans.d/house", "/plans.d/house.WMF"},
        {"house.dxf", "house.WMF"},
        {"/plans/.dxf", "/plans/.WMF"},
    };
    for (const Case& c : cases) {
        std::string name;
        EXPECT_TRUE(MetafileName(c.path, name)) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
    }
}

TEST(MetafileName, MustFitThePathBuffer) {
    // ".WMF" brings it to the longest path the buffer holds.
    const std::string stem(std::size_t(FileNameSize) - 5, 'a');
    std::string name;
    EXPECT_TRUE(MetafileName((stem + ".dxf").c_str(), name));
    EXPECT_EQ(name.size(), std::size_t(FileNameSize) - 1);
    // One character more makes the result FileNameSize long, which leaves no room for the
    // terminating null.
    EXPECT_FALSE(MetafileName((stem + "a.dxf").c_str(), name));
    // This path fits the buffer itself, but with no dot to cut, ".WMF" makes it FileNameSize + 3
    // long: the limit holds for the result, not just the input.
    EXPECT_FALSE(MetafileName(std::string(std::size_t(FileNameSize) - 1, 'a').c_str(), name));
    EXPECT_TRUE(MetafileName(std::string(200, 'a').c_str(), name)) << "beyond the old 79";
}

} // namespace
