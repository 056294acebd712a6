// DXF text put together in a test, the one way every test writes it: pairs, each code
// right-aligned in three columns as CAD programs write them, and sections, layers, blocks and
// entities as lists of pairs, numbers written as a CAD program would write them. Lines no pair
// can hold (a code line that is no number, a file cut in a line) are written with TextLines.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace run_test {

using TPair = std::pair<int, std::string>;
using TPairs = std::vector<TPair>;

// The pairs as text, lines ended with CR LF unless told otherwise.
inline std::string Dxf(const TPairs& pairs, std::string_view lineEnd = "\r\n") {
    std::string text;
    for (const auto& [code, value] : pairs) {
        std::string c = std::to_string(code);
        if (c.size() < 3) c.insert(0, 3 - c.size(), ' ');
        text += c;
        text += lineEnd;
        text += value;
        text += lineEnd;
    }
    return text;
}

// Lines written as they are given, each ended with CR LF.
inline std::string TextLines(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (std::string_view line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// The text without the line end of its last line, as a file that ends there.
inline std::string WithoutLastLineEnd(std::string text) {
    if (text.ends_with("\r\n")) text.resize(text.size() - 2);
    return text;
}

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

// A table of the type given holding the entries, and one LAYER entry with the groups given.
inline TPairs Table(std::string_view type, const TPairs& entries) {
    return TPairs{{0, "TABLE"}, {2, std::string(type)}} + entries + TPairs{{0, "ENDTAB"}};
}

inline TPairs LayerEntry(std::string_view name, const TPairs& groups) {
    return TPairs{{0, "LAYER"}, {2, std::string(name)}} + groups;
}

struct TLayer {
    std::string Name;
    int Colour;
    bool Frozen = false;
};

// A TABLES section of one LAYER table, with the count of its entries, as CAD programs write it.
inline TPairs LayerTable(const std::vector<TLayer>& layers) {
    TPairs entries = {{70, std::to_string(layers.size())}};
    for (const TLayer& l : layers)
        entries = entries + LayerEntry(l.Name, {{70, l.Frozen ? "1" : "0"},
                                                {62, std::to_string(l.Colour)},
                                                {6, "CONTINUOUS"}});
    return Section("TABLES", Table("LAYER", entries));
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

// A drawing of only an ENTITIES section holding the pairs.
inline std::string EntitiesOnly(const TPairs& entities) {
    return Drawing(Section("ENTITIES", entities));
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
