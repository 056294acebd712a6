// DXF drawings put together in a test: sections, layers, blocks and entities as lists of pairs,
// numbers written as a CAD program would write them.
#pragma once

#include "tests/support/run_harness.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace run_test {

using TPairs = std::vector<TPair>;

inline std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.12g", v);
    return text;
}

inline TPairs operator+(TPairs a, const TPairs& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline TPairs Section(std::string_view name, const TPairs& body) {
    return TPairs{{0, "SECTION"}, {2, std::string(name)}} + body + TPairs{{0, "ENDSEC"}};
}

// The HEADER's view extents: the rectangle from (minX, minY) to (maxX, maxY) fills the window.
inline TPairs Extents(double minX, double minY, double maxX, double maxY) {
    return {{9, "$EXTMIN"}, {10, Num(minX)}, {20, Num(minY)}, {30, "0"},
            {9, "$EXTMAX"}, {10, Num(maxX)}, {20, Num(maxY)}, {30, "0"}};
}

// One world unit a pixel on the 640 x 400 test window, y upwards: (x, y) shows at (x, 400 - y).
inline TPairs PixelExtents() {
    return Extents(0, 0, 640, 400);
}

struct TLayer {
    std::string Name;
    int Colour;
    bool Frozen = false;
};

inline TPairs LayerTable(const std::vector<TLayer>& layers) {
    TPairs body = {{0, "TABLE"}, {2, "LAYER"}, {70, std::to_string(layers.size())}};
    for (const TLayer& l : layers)
        body = body + TPairs{{0, "LAYER"},
                             {2, l.Name},
                             {70, l.Frozen ? "1" : "0"},
                             {62, std::to_string(l.Colour)},
                             {6, "CONTINUOUS"}};
    return Section("TABLES", body + TPairs{{0, "ENDTAB"}});
}

// A block definition with its base point; entities in drawing coordinates.
inline TPairs Block(std::string_view name, double baseX, double baseY, const TPairs& entities) {
    return TPairs{{0, "BLOCK"},     {8, "0"}, {2, std::string(name)}, {70, "0"}, {10, Num(baseX)},
                  {20, Num(baseY)}, {30, "0"}} +
           entities + TPairs{{0, "ENDBLK"}, {8, "0"}};
}

// The whole file: the sections given, then EOF.
inline std::string Drawing(const TPairs& sections) {
    return Dxf(sections + TPairs{{0, "EOF"}});
}

// Entities. The groups given (layer 8, colour 62 ...) come first, before the coordinates, as CAD
// programs write them.
inline TPairs Line(double x1, double y1, double x2, double y2, const TPairs& groups = {}) {
    return TPairs{{0, "LINE"}} + groups +
           TPairs{{10, Num(x1)}, {20, Num(y1)}, {30, "0"}, {11, Num(x2)}, {21, Num(y2)}, {31, "0"}};
}

inline TPairs Circle(double cx, double cy, double radius, const TPairs& groups = {}) {
    return TPairs{{0, "CIRCLE"}} + groups +
           TPairs{{10, Num(cx)}, {20, Num(cy)}, {30, "0"}, {40, Num(radius)}};
}

inline TPairs Arc(double cx, double cy, double radius, double start, double end,
                  const TPairs& groups = {}) {
    return TPairs{{0, "ARC"}} + groups + TPairs{{10, Num(cx)},    {20, Num(cy)},
                                                {30, "0"},        {40, Num(radius)},
                                                {50, Num(start)}, {51, Num(end)}};
}

inline TPairs Insert(std::string_view block, double x, double y, double xScale = 1,
                     double yScale = 1, double rotation = 0, const TPairs& groups = {}) {
    return TPairs{{0, "INSERT"}} + groups +
           TPairs{{2, std::string(block)}, {10, Num(x)},      {20, Num(y)},       {30, "0"},
                  {41, Num(xScale)},       {42, Num(yScale)}, {50, Num(rotation)}};
}

inline TPairs Point(double x, double y, const TPairs& groups = {}) {
    return TPairs{{0, "POINT"}} + groups + TPairs{{10, Num(x)}, {20, Num(y)}, {30, "0"}};
}

// A SOLID's corners in file order.
inline TPairs Solid(const double (&xy)[8], const TPairs& groups = {}) {
    TPairs pairs = TPairs{{0, "SOLID"}} + groups;
    for (int corner = 0; corner < 4; ++corner)
        pairs = pairs + TPairs{{10 + corner, Num(xy[2 * corner])},
                               {20 + corner, Num(xy[2 * corner + 1])},
                               {30 + corner, "0"}};
    return pairs;
}

// A TEXT of the groups given, in that order.
inline TPairs Text(const TPairs& groups) {
    return TPairs{{0, "TEXT"}} + groups;
}

// A POLYLINE with its vertices (each with the groups given for it) and SEQEND.
struct TVertex {
    double X, Y;
    TPairs Groups = {};
};

inline TPairs Polyline(int flags, const std::vector<TVertex>& vertices,
                       const TPairs& headerGroups = {}) {
    TPairs pairs = TPairs{{0, "POLYLINE"}} + headerGroups +
                   TPairs{{66, "1"}, {10, "0"}, {20, "0"}, {30, "0"}, {70, std::to_string(flags)}};
    for (const TVertex& v : vertices)
        pairs = pairs + TPairs{{0, "VERTEX"}} + v.Groups +
                TPairs{{10, Num(v.X)}, {20, Num(v.Y)}, {30, "0"}};
    return pairs + TPairs{{0, "SEQEND"}};
}

} // namespace run_test
