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

TEST(MetafileName, MustFitTheEightyByteBuffer) {
    const std::string stem(75, 'a'); // ".WMF" brings it to 79 characters, the most that fits
    std::string name;
    EXPECT_TRUE(MetafileName((stem + ".dxf").c_str(), name));
    EXPECT_EQ(name.size(), 79u);
    EXPECT_FALSE(MetafileName((stem + "a.dxf").c_str(), name));
    EXPECT_FALSE(MetafileName(std::string(79, 'a').c_str(), name));
}

} // namespace
