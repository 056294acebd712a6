/*
 * Writes synthetic DXF drawings to an open stream, as input for a DXF reader. WriteDxf puts out a
 * header, a layer table, blocks and then random entities until a wanted size is reached, in an
 * older plain form or, through ModernWriter, in one with handles and subclass markers.
 * WriteFanOutDxf writes a small file instead, whose nested inserts multiply one line into a great
 * many. Groups pass through one GroupWriter, which buffers and counts them and keeps a write error
 * until Finish reports it. The random parts share one Random, so an added or dropped draw changes
 * everything written after it.
 */
#include "bench/dxf_generator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr double DrawingSize = 1000.0;
constexpr int RealDecimals = 6;
// The buffer goes to the stream in pieces of 1 MiB, so that the many tiny groups don't each cost a
// call of fwrite.
constexpr std::size_t OutputChunk = 1 << 20;
// The order matters: the first layer must stay "0", the last one is the frozen one, and the index
// of a layer is also its colour number.
const char* const Layers[] = {"0",          "WALLS", "DOORS", "WINDOWS", "FURNITURE",
                              "DIMENSIONS", "TEXT",  "HATCH", "HIDDEN"};
constexpr int LayerCount = sizeof Layers / sizeof Layers[0];
constexpr int FrozenLayer = LayerCount - 1; // its entities are read and neither drawn nor stored
const char* const Words[] = {"KITCHEN", "ROOM 12", "HALL", "STAIRS",
                             "BATH",    "DOOR D3", "N",    "SCALE 1:50"};
constexpr int WordCount = sizeof Words / sizeof Words[0];

// A small, fast, reproducible generator (splitmix64).
class Random {
  public:
    // The seed is the whole state: nothing is taken from the clock or the system.
    explicit Random(std::uint64_t seed) : state(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The upper 53 bits, as many as a double holds exactly, are divided by 2^53 to give a fraction
    // from 0 up to but not including 1. Half of that range, for low -50 and high 50, gives 0.
    double Uniform(double low, double high) {
        return low + (high - low) * double(Next() >> 11) / double(1ull << 53);
    }
    // Gives 0 to n - 1; n must be above 0, since it is a divisor. The remainder favours small
    // results by an amount that doesn't matter for an n of 100 or less, as used here.
    int Below(int n) { return int(Next() % std::uint64_t(n)); }

  private:
    std::uint64_t state;
};

// Groups as a DXF writer puts them: the code right-aligned in three columns, integers in six,
// reals with six decimals.
class GroupWriter {
  public:
    // The stream stays the caller's: it is flushed by Finish but not closed. On Windows it has to
    // be a binary one, as a text stream puts its own carriage return before each line feed and the
    // file would grow past what Written() counts.
    GroupWriter(std::FILE* file, bool crLf) : out(file), lineEnd(crLf ? "\r\n" : "\n") {
        // The spare 1024 bytes take the group that carries the buffer past the chunk size, so that
        // it doesn't have to grow just before it is flushed.
        buffer.reserve(OutputChunk + 1024);
    }

    // Every group ends up here: the code on one line, the value on the next. The buffer is checked
    // only after both, so a flush falls between groups. The value must not hold a line break,
    // which would shift all later codes and values by a line.
    void Text(int code, std::string_view value) {
        Code(code);
        buffer.append(value);
        buffer.append(lineEnd);
        FlushIfFull();
    }
    void Integer(int code, int value) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%6d", value);
        Text(code, digits);
    }
    // to_chars writes a decimal point whatever the locale is, where printf could write a comma.
    // 2.5 becomes "2.500000". The 64 characters are ample for coordinates of the size used here,
    // but not for every double in fixed form.
    void Real(int code, double value) {
        char digits[64];
        const auto end = std::to_chars(digits, digits + sizeof digits, value,
                                       std::chars_format::fixed, RealDecimals)
                             .ptr;
        Text(code, std::string_view(digits, std::size_t(end - digits)));
    }
    // The y and z codes of a DXF point lie 10 and 20 above that of x: code 11 gives 11, 21 and 31,
    // and code 210 gives 210, 220 and 230.
    void Point(int code, double x, double y, double z) {
        Real(code, x);
        Real(code + 10, y);
        Real(code + 20, z);
    }

    // Counts the bytes still in the buffer too, so that the loops that fill a file up to a size
    // see each entity at once and not only after a flush.
    std::size_t Written() const { return written + buffer.size(); }
    // To be called once, after the last group: up to a chunk of output is still in the buffer
    // until then. False means that some write, early or late, failed.
    bool Finish() {
        Flush();
        return !failed && std::fflush(out) == 0;
    }

  private:
    // Leaves the flush to Text, the only caller, which still has the value to add.
    void Code(int code) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%3d", code);
        buffer.append(digits);
        buffer.append(lineEnd);
    }
    void FlushIfFull() {
        if (buffer.size() >= OutputChunk) Flush();
    }
    // A short write is only noted, and the bytes count as written all the same. The loops that
    // wait for Written() to reach a size therefore end on a full disk too.
    void Flush() {
        if (std::fwrite(buffer.data(), 1, buffer.size(), out) != buffer.size()) failed = true;
        written += buffer.size();
        buffer.clear();
    }

    std::FILE* out;
    std::string_view lineEnd;
    std::string buffer;
    std::size_t written = 0;
    bool failed = false;
};

// Shared by both forms of the drawing, which differ here only in the version string.
void WriteHeader(GroupWriter& w, const char* version) {
    w.Text(0, "SECTION");
    w.Text(2, "HEADER");
    w.Text(9, "$ACADVER");
    w.Text(1, version);
    w.Text(9, "$INSBASE");
    w.Point(10, 0, 0, 0);
    w.Text(9, "$EXTMIN");
    w.Point(10, 0, 0, 0);
    w.Text(9, "$EXTMAX");
    // The extents are those of the points where entities are placed, 1000 by 700. The entities
    // themselves may reach beyond: a line can end 50 units outside.
    w.Point(10, DrawingSize, DrawingSize * 0.7, 0);
    w.Text(9, "$TEXTSIZE");
    w.Real(40, 2.5);
    w.Text(9, "$CECOLOR");
    // Colour 256 means "by layer" in DXF.
    w.Integer(62, 256);
    w.Text(0, "ENDSEC");
}

void WriteLayerTable(GroupWriter& w) {
    w.Text(0, "SECTION");
    w.Text(2, "TABLES");
    w.Text(0, "TABLE");
    w.Text(2, "LAYER");
    w.Integer(70, LayerCount);
    for (int i = 0; i < LayerCount; ++i) {
        w.Text(0, "LAYER");
        w.Text(2, Layers[i]);
        // Bit 1 of the layer flags is "frozen".
        w.Integer(70, i == FrozenLayer ? 1 : 0);
        w.Integer(62, i == 0 ? 7 : i); // layer 0 white, the others 1 ... 8
        w.Text(6, "CONTINUOUS");
    }
    w.Text(0, "ENDTAB");
    w.Text(0, "ENDSEC");
}

// Starts an entity of the older form. The groups that follow belong to it until the next group 0,
// so callers write its data straight after this.
void Header(GroupWriter& w, const char* kind, const char* layer) {
    w.Text(0, kind);
    w.Text(8, layer);
}

void Line(GroupWriter& w, const char* layer, double x1, double y1, double x2, double y2) {
    Header(w, "LINE", layer);
    w.Point(10, x1, y1, 0);
    w.Point(11, x2, y2, 0);
}

void Arc(GroupWriter& w, const char* layer, double x, double y, double r, double a0, double a1) {
    Header(w, "ARC", layer);
    w.Point(10, x, y, 0);
    w.Real(40, r);
    w.Real(50, a0);
    w.Real(51, a1);
}

// A negative xScale mirrors the block. The groups are left open at the end: WriteFanOutDxf adds
// the array counts and spacings to the same INSERT after this returns.
void Insert(GroupWriter& w, const char* layer, const char* block, double x, double y, double xScale,
            double yScale, double rotation) {
    Header(w, "INSERT", layer);
    w.Text(2, block);
    w.Point(10, x, y, 0);
    w.Real(41, xScale);
    w.Real(42, yScale);
    w.Real(50, rotation);
}

// The caller must close the block with an ENDBLK. The base point is 0,0, so a block's own origin
// lands on the insertion point.
void BeginBlock(GroupWriter& w, const char* name) {
    w.Text(0, "BLOCK");
    w.Text(8, "0");
    w.Text(2, name);
    w.Integer(70, 0);
    w.Point(10, 0, 0, 0);
    w.Text(3, name);
}

// Blocks as a floor plan has them: a door with its handle (a nested insert), a window, and a
// desk with a solid top and a label.
void WriteBlocks(GroupWriter& w) {
    w.Text(0, "SECTION");
    w.Text(2, "BLOCKS");
    // Blocks are written before those that insert them: HANDLE before DOOR, WINDOW before DESK.
    // Their entities lie on layer 0, which in DXF means that they take on the layer of the insert.
    BeginBlock(w, "HANDLE");
    Header(w, "CIRCLE", "0");
    w.Point(10, 0, 0, 0);
    w.Real(40, 0.08);
    w.Text(0, "ENDBLK");
    BeginBlock(w, "DOOR");
    Line(w, "0", 0, 0, 0.9, 0);
    Arc(w, "0", 0, 0, 0.9, 0, 90);
    Insert(w, "0", "HANDLE", 0.75, 0.05, 1, 1, 0);
    w.Text(0, "ENDBLK");
    BeginBlock(w, "WINDOW");
    Line(w, "0", 0, 0, 1.2, 0);
    Line(w, "0", 0, 0.1, 1.2, 0.1);
    Line(w, "0", 0.6, 0, 0.6, 0.1);
    w.Text(0, "ENDBLK");
    BeginBlock(w, "DESK");
    // The corners of a SOLID go in a Z, the two of the far side in the same direction as the first
    // two. Listed round the edge, they would give a bow tie.
    Header(w, "SOLID", "0");
    w.Point(10, 0, 0, 0);
    w.Point(11, 1.6, 0, 0);
    w.Point(12, 0, 0.8, 0);
    w.Point(13, 1.6, 0.8, 0);
    Insert(w, "0", "WINDOW", 0, 0.9, 1, 1, 0);
    Header(w, "TEXT", "0");
    w.Point(10, 0.1, 0.3, 0);
    w.Real(40, 0.2);
    w.Text(1, "DESK");
    w.Text(0, "ENDBLK");
    w.Text(0, "ENDSEC");
}

// The blocks inserted directly; HANDLE gets into the drawing only inside DOOR.
const char* const Blocks[] = {"DOOR", "WINDOW", "DESK"};
constexpr int BlockCount = sizeof Blocks / sizeof Blocks[0];

// One roll of 0 to 99 picks the kind, and each branch's share is the gap between its limit and the
// one before: 64 percent lines, 6 arcs, 5 circles, 3 points, 2 solids, 2 faces, 6 polylines, 6
// texts and 6 inserts.
void WriteEntity(GroupWriter& w, Random& random) {
    const int roll = random.Below(100);
    const char* layer = Layers[random.Below(LayerCount)];
    const double x = random.Uniform(0, DrawingSize), y = random.Uniform(0, DrawingSize * 0.7);
    // One entity in five gets a colour of its own, 1 to 15; the others have no group 62 and so go
    // by their layer. It has to follow Header at once, to fall within the entity.
    auto colour = [&] {
        if (random.Below(5) == 0) w.Integer(62, 1 + random.Below(15));
    };
    if (roll < 64) {
        Header(w, "LINE", layer);
        colour();
        w.Point(10, x, y, 0);
        w.Point(11, x + random.Uniform(-50, 50), y + random.Uniform(-50, 50), 0);
    } else if (roll < 70) {
        Header(w, "ARC", layer);
        colour();
        w.Point(10, x, y, 0);
        w.Real(40, random.Uniform(0.5, 40));
        w.Real(50, random.Uniform(0, 360));
        w.Real(51, random.Uniform(0, 360));
    } else if (roll < 75) {
        Header(w, "CIRCLE", layer);
        colour();
        w.Point(10, x, y, 0);
        w.Real(40, random.Uniform(0.5, 40));
    } else if (roll < 78) {
        Header(w, "POINT", layer);
        colour();
        w.Point(10, x, y, 0);
    } else if (roll < 80) {
        Header(w, "SOLID", layer);
        colour();
        const double s = random.Uniform(1, 20);
        w.Point(10, x, y, 0);
        w.Point(11, x + s, y, 0);
        w.Point(12, x, y + s, 0);
        w.Point(13, x + s, y + s, 0);
    } else if (roll < 82) {
        Header(w, "3DFACE", layer);
        colour();
        const double s = random.Uniform(1, 30);
        // Unlike those of the SOLID above, the corners of a 3DFACE go round the edge.
        w.Point(10, x, y, 0);
        w.Point(11, x + s, y, 0);
        w.Point(12, x + s, y + s, 0);
        w.Point(13, x, y + s, 0);
    } else if (roll < 88) {
        Header(w, "POLYLINE", layer);
        // Announces that VERTEX entities follow; the reader takes them as part of this polyline up
        // to the SEQEND, which therefore can't be left out.
        w.Integer(66, 1);
        w.Point(10, 0, 0, 0);
        // Flag 1 closes the polyline, here half of the time. The first vertex is not repeated at
        // the end; the closing edge is implied.
        w.Integer(70, random.Below(2));
        // 4 to 10 vertices, each up to 20 units from the last in x and in y.
        const int vertices = 4 + random.Below(7);
        double vx = x, vy = y;
        for (int i = 0; i < vertices; ++i) {
            Header(w, "VERTEX", layer);
            w.Point(10, vx, vy, 0);
            vx += random.Uniform(-20, 20);
            vy += random.Uniform(-20, 20);
        }
        Header(w, "SEQEND", layer);
    } else if (roll < 94) {
        Header(w, "TEXT", layer);
        colour();
        w.Point(10, x, y, 0);
        w.Real(40, 2.5);
        w.Text(1, Words[random.Below(WordCount)]);
        if (random.Below(4) == 0) w.Real(50, 90);
    } else {
        // Blocks are about a unit in size, so they are enlarged: a door 0.9 wide becomes 9 units
        // at a scale of 10. One in four is mirrored, and the rotation is 0, 90, 180 or 270
        // degrees.
        const double scale = random.Uniform(5, 15);
        Insert(w, layer, Blocks[random.Below(BlockCount)], x, y,
               random.Below(4) == 0 ? -scale : scale, scale, 90.0 * random.Below(4));
    }
}

// The modern drawing. Entities carry a handle and their subclass markers, as writers of release
// 2000 and later put them, so that the bytes a kind costs are those of real files.
constexpr double TwoPi = 6.283185307179586;

// Sections must be asked for in the order Header, LayerTable, Blocks, and Entity only within an
// ENTITIES section that the caller opens and closes. The writer and the generator are held by
// reference and must outlive this object.
class ModernWriter {
  public:
    ModernWriter(GroupWriter& writer, Random& r) : w(writer), random(r) {}

    void Header() { WriteHeader(w, "AC1018"); }

    void LayerTable() {
        w.Text(0, "SECTION");
        w.Text(2, "TABLES");
        w.Text(0, "TABLE");
        w.Text(2, "LAYER");
        // The table and each of its layers take a handle: 20 for the table, then 21 to 29 in
        // hexadecimal for the nine layers, so that the first block starts with 2A.
        Handle();
        w.Text(100, "AcDbSymbolTable");
        w.Integer(70, LayerCount);
        for (int i = 0; i < LayerCount; ++i) {
            w.Text(0, "LAYER");
            Handle();
            w.Text(100, "AcDbSymbolTableRecord");
            w.Text(100, "AcDbLayerTableRecord");
            w.Text(2, Layers[i]);
            w.Integer(70, i == FrozenLayer ? 1 : 0);
            w.Integer(62, i == 0 ? 7 : i);
            w.Text(6, "Continuous");
        }
        w.Text(0, "ENDTAB");
        w.Text(0, "ENDSEC");
    }

    // A bolt (a hexagon round a hole), a valve (an ellipse between two curved polylines and a
    // spline) and a tile (a solid hatch with a round hole, and its outline).
    void Blocks() {
        w.Text(0, "SECTION");
        w.Text(2, "BLOCKS");
        // No random number is drawn for the blocks: Start gives no colours within a block, and the
        // one hatch is solid. They are therefore the same for every seed.
        BeginBlock("BOLT");
        Circle("0", 0, 0, 0.5);
        const double hexagon[][3] = {{1, 0, 0},  {0.5, 0.866, 0},   {-0.5, 0.866, 0},
                                     {-1, 0, 0}, {-0.5, -0.866, 0}, {0.5, -0.866, 0}};
        LwPolyline("0", hexagon, true, 0);
        EndBlock();
        BeginBlock("VALVE");
        Ellipse("0", 0, 0, 1, 0, 0.5, 0, TwoPi);
        // A bulge is the tangent of a quarter of the arc's angle and belongs to the edge that
        // starts at its vertex. Here 0.4 on an edge 1.2 long bows it by 0.4 * 0.6 = 0.24 towards
        // the middle, to x = -0.76; the right side mirrors this.
        const double left[][3] = {{-1, -0.6, 0.4}, {-1, 0.6, 0}, {-2, 0.6, 0}, {-2, -0.6, 0}};
        const double right[][3] = {{1, 0.6, 0.4}, {1, -0.6, 0}, {2, -0.6, 0}, {2, 0.6, 0}};
        LwPolyline("0", left, true, 0);
        LwPolyline("0", right, true, 0);
        const double stem[][2] = {{0, 0.5}, {0.3, 1}, {-0.3, 1.5}, {0, 2}};
        Spline("0", stem, nullptr);
        EndBlock();
        BeginBlock("TILE");
        const double square[][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        BeginHatch("0", true);
        // The number of boundary paths, which must match the paths written next: the square and
        // the hole.
        w.Integer(91, 2);
        PolylinePath(square, true);
        CirclePath(0.5, 0.5, 0.25);
        EndHatch(0.5, 0.5);
        LwPolyline("0", square, true, 0);
        EndBlock();
        w.Text(0, "ENDSEC");
    }

    // Chosen like the older entities, but with a heavier share of curves: 25 percent lines, 27
    // polylines, 12 splines, 9 ellipses, 4 arcs, 3 circles, 7 hatches, 6 texts and 7 inserts.
    void Entity() {
        const int roll = random.Below(100);
        const char* layer = Layers[random.Below(LayerCount)];
        const double x = random.Uniform(0, DrawingSize), y = random.Uniform(0, DrawingSize * 0.7);
        if (roll < 25) {
            Start("LINE", layer, "AcDbLine");
            w.Point(10, x, y, 0);
            w.Point(11, x + random.Uniform(-50, 50), y + random.Uniform(-50, 50), 0);
        } else if (roll < 52) {
            RandomLwPolyline(layer, x, y);
        } else if (roll < 64) {
            RandomSpline(layer, x, y);
        } else if (roll < 73) {
            // The major axis is given as a vector from the centre, so length and angle are turned
            // into x and y. Start and end are in radians, unlike those of an ARC, and the end may
            // pass a full turn: from 6 it can reach 11.
            const double length = random.Uniform(2, 40), angle = random.Uniform(0, TwoPi);
            const bool full = random.Below(2) == 0;
            const double start = full ? 0 : random.Uniform(0, TwoPi);
            Ellipse(layer, x, y, length * std::cos(angle), length * std::sin(angle),
                    random.Uniform(0.15, 1), start, full ? TwoPi : start + random.Uniform(0.5, 5));
        } else if (roll < 77) {
            Start("ARC", layer, "AcDbCircle");
            w.Point(10, x, y, 0);
            w.Real(40, random.Uniform(0.5, 40));
            // An arc has two subclass parts: centre and radius belong to the circle's, the angles
            // to the arc's own, so the marker must stand between them.
            w.Text(100, "AcDbArc");
            w.Real(50, random.Uniform(0, 360));
            w.Real(51, random.Uniform(0, 360));
        } else if (roll < 80) {
            Circle(layer, x, y, random.Uniform(0.5, 40));
        } else if (roll < 87) {
            RandomHatch(layer, x, y);
        } else if (roll < 93) {
            Start("TEXT", layer, "AcDbText");
            w.Point(10, x, y, 0);
            w.Real(40, 2.5);
            w.Text(1, Words[random.Below(WordCount)]);
            if (random.Below(4) == 0) w.Real(50, 90);
            // In DXF the TEXT entity ends with a second marker of the same name.
            w.Text(100, "AcDbText");
        } else {
            const char* const blocks[] = {"BOLT", "VALVE", "TILE"};
            const double scale = random.Uniform(3, 12);
            Start("INSERT", layer, "AcDbBlockReference");
            w.Text(2, blocks[random.Below(3)]);
            w.Point(10, x, y, 0);
            w.Real(41, random.Below(4) == 0 ? -scale : scale);
            w.Real(42, scale);
            w.Real(50, random.Uniform(0, 360));
        }
    }

  private:
    // Handles are hexadecimal and unique in the file because this counter is the only source of
    // them and never goes back.
    void Handle() {
        char digits[24];
        std::snprintf(digits, sizeof digits, "%llX", nextHandle++);
        w.Text(5, digits);
    }
    void Start(const char* kind, const char* layer, const char* subclass) {
        w.Text(0, kind);
        Handle();
        w.Text(100, "AcDbEntity");
        w.Text(8, layer);
        // The colour belongs to the AcDbEntity part and so must come before the entity's own
        // marker. Within a block the test stops at inBlocks and draws no number.
        if (inBlocks == 0 && random.Below(5) == 0) w.Integer(62, 1 + random.Below(15));
        w.Text(100, subclass);
    }
    void BeginBlock(const char* name) {
        w.Text(0, "BLOCK");
        Handle();
        w.Text(100, "AcDbEntity");
        w.Text(8, "0");
        w.Text(100, "AcDbBlockBegin");
        w.Text(2, name);
        w.Integer(70, 0);
        w.Point(10, 0, 0, 0);
        w.Text(3, name);
        ++inBlocks;
    }
    void EndBlock() {
        w.Text(0, "ENDBLK");
        Handle();
        w.Text(100, "AcDbEntity");
        w.Text(8, "0");
        w.Text(100, "AcDbBlockEnd");
        --inBlocks;
    }

    void Circle(const char* layer, double x, double y, double r) {
        Start("CIRCLE", layer, "AcDbCircle");
        w.Point(10, x, y, 0);
        w.Real(40, r);
    }
    void Ellipse(const char* layer, double x, double y, double majorX, double majorY, double ratio,
                 double start, double end) {
        Start("ELLIPSE", layer, "AcDbEllipse");
        w.Point(10, x, y, 0);
        w.Point(11, majorX, majorY, 0);
        w.Point(210, 0, 0, 1);
        w.Real(40, ratio);
        w.Real(41, start);
        w.Real(42, end);
    }
    // Vertices as (x, y, bulge); a bulge of 0 is left out, as writers do.
    template <std::size_t N>
    void LwPolyline(const char* layer, const double (&v)[N][3], bool closed, double width) {
        LwPolyline(layer, &v[0][0], int(N), closed, width);
    }
    // v points at count rows of three doubles. Group 42 applies to the vertex written just before
    // it.
    void LwPolyline(const char* layer, const double* v, int count, bool closed, double width) {
        Start("LWPOLYLINE", layer, "AcDbPolyline");
        w.Integer(90, count);
        w.Integer(70, closed ? 1 : 0);
        w.Real(43, width);
        for (int i = 0; i < count; ++i, v += 3) {
            w.Real(10, v[0]);
            w.Real(20, v[1]);
            if (v[2] != 0) w.Real(42, v[2]);
        }
    }
    // A cubic spline: clamped uniform knots over its control points, with weights when given;
    // without control points (count 0) through fit points instead.
    template <std::size_t N>
    void Spline(const char* layer, const double (&p)[N][2], const double* weights) {
        Spline(layer, &p[0][0], int(N), weights, false);
    }
    // p points at count pairs. At least 4 control points are needed for the cubic knots;
    // RandomSpline gives 4 to 10. Weights are not written for fit points, so both must not be
    // asked for at once.
    void Spline(const char* layer, const double* p, int count, const double* weights,
                bool fitPoints) {
        constexpr int Degree = 3;
        Start("SPLINE", layer, "AcDbSpline");
        w.Point(210, 0, 0, 1);
        w.Integer(70, 8 | (weights ? 4 : 0)); // planar, rational
        w.Integer(71, Degree);
        // A spline has as many knots as control points plus its degree plus one: 9 for 5 points.
        const int knots = fitPoints ? 0 : count + Degree + 1;
        w.Integer(72, knots);
        w.Integer(73, fitPoints ? 0 : count);
        w.Integer(74, fitPoints ? count : 0);
        w.Real(42, 1e-9);
        w.Real(43, 1e-10);
        if (fitPoints) {
            w.Real(44, 1e-10);
            for (int i = 0; i < count; ++i)
                w.Point(11, p[2 * i], p[2 * i + 1], 0);
            return;
        }
        // For 5 points the knots are 0 0 0 0 1 2 2 2 2: the fourfold ends make the curve start and
        // end exactly at its outer control points.
        for (int k = 0; k < knots; ++k)
            w.Real(40, std::clamp(k - Degree, 0, count - Degree));
        for (int i = 0; i < count; ++i) {
            w.Point(10, p[2 * i], p[2 * i + 1], 0);
            if (weights) w.Real(41, weights[i]);
        }
    }

    void RandomLwPolyline(const char* layer, double x, double y) {
        constexpr int MaxVertices = 12;
        double v[MaxVertices][3];
        // 3 to 12 vertices, which just fill the array.
        const int count = 3 + random.Below(MaxVertices - 2);
        for (int i = 0; i < count; ++i) {
            v[i][0] = x;
            v[i][1] = y;
            v[i][2] = random.Below(5) < 2 ? random.Uniform(-1, 1) : 0;
            x += random.Uniform(-20, 20);
            y += random.Uniform(-20, 20);
        }
        const double width = random.Below(10) == 0 ? random.Uniform(0.5, 3) : 0;
        LwPolyline(layer, &v[0][0], count, random.Below(10) < 3, width);
    }

    void RandomSpline(const char* layer, double x, double y) {
        constexpr int MaxPoints = 10;
        double p[MaxPoints][2], weights[MaxPoints];
        const int count = 4 + random.Below(MaxPoints - 3);
        for (int i = 0; i < count; ++i) {
            p[i][0] = x;
            p[i][1] = y;
            weights[i] = random.Uniform(0.5, 1.5);
            x += random.Uniform(-5, 15);
            y += random.Uniform(-15, 15);
        }
        // 5 in 20 are rational and 1 in 20 goes through fit points. The weights are drawn in any
        // case, so the form does not alter how many numbers a spline uses.
        const int form = random.Below(20);
        Spline(layer, &p[0][0], count, form < 5 ? weights : nullptr, form == 19);
    }

    // A hatch: solid or one of two patterns, bounded by a polygon with bulges (and a hole in it
    // half the time), by a stadium of line and arc edges, by one with a spline edge for an end,
    // or by an ellipse round a circular hole.
    void RandomHatch(const char* layer, double x, double y) {
        const bool solid = random.Below(2) == 0;
        const double size = random.Uniform(5, 40);
        // 0 to 5 give the polygon, 6 and 7 the stadium with arcs, 8 the one with a spline end, and
        // 9 the ellipse.
        const int boundary = random.Below(10);
        BeginHatch(layer, solid);
        if (boundary < 6) {
            constexpr int MaxVertices = 8;
            double outer[MaxVertices][3], hole[MaxVertices][3];
            const int count = 4 + random.Below(MaxVertices - 3);
            for (int i = 0; i < count; ++i) {
                const double angle = TwoPi * i / count, r = size * random.Uniform(0.7, 1);
                outer[i][0] = x + r * std::cos(angle);
                outer[i][1] = y + r * std::sin(angle);
                outer[i][2] = random.Below(3) == 0 ? random.Uniform(-0.15, 0.5) : 0;
                // The hole fits in the polygon. At worst, a square with corners at 0.7 of the
                // size, an edge passes the centre at 0.495, and the deepest dent, a bulge of
                // -0.15, takes off 0.074; the hole reaches out only to 0.3.
                hole[i][0] = x + 0.3 * size * std::cos(angle);
                hole[i][1] = y + 0.3 * size * std::sin(angle);
                hole[i][2] = 0;
            }
            const bool withHole = random.Below(2) == 0;
            w.Integer(91, withHole ? 2 : 1);
            PolylinePath(&outer[0][0], count, true);
            if (withHole) PolylinePath(&hole[0][0], count, false);
        } else if (boundary < 9) {
            w.Integer(91, 1);
            StadiumPath(x, y, size, size * random.Uniform(0.3, 0.8), boundary == 8);
        } else {
            w.Integer(91, 2);
            w.Integer(92, 1); // external, edges
            w.Integer(93, 1);
            w.Integer(72, 3); // elliptic arc
            w.Real(10, x);
            w.Real(20, y);
            w.Real(11, size);
            w.Real(21, 0);
            w.Real(40, 0.6);
            w.Real(50, 0);
            w.Real(51, 360);
            w.Integer(73, 1);
            w.Integer(97, 0);
            CirclePath(x, y, size * 0.3);
        }
        EndHatch(x, y);
    }

    // To be followed by group 91 with the number of paths, by that many paths, and by EndHatch,
    // which relies on the pattern chosen here.
    void BeginHatch(const char* layer, bool solid) {
        pattern = solid ? -1 : random.Below(2);
        Start("HATCH", layer, "AcDbHatch");
        w.Point(10, 0, 0, 0);
        w.Point(210, 0, 0, 1);
        w.Text(2, solid ? "SOLID" : pattern == 0 ? "ANSI31" : "ANSI37");
        w.Integer(70, solid ? 1 : 0);
        w.Integer(71, 0);
    }
    // ANSI31: lines at 45 degrees 3.175 apart; ANSI37 adds the same at 135 degrees.
    void EndHatch(double seedX, double seedY) {
        w.Integer(75, 0);
        w.Integer(76, 1);
        if (pattern >= 0) {
            const double scale = random.Uniform(0.5, 2);
            w.Real(52, 0);
            w.Real(41, scale);
            w.Integer(77, 0);
            const int lines = pattern == 0 ? 1 : 2;
            w.Integer(78, lines);
            for (int i = 0; i < lines; ++i) {
                // 3.175 divided by the square root of 2, so that the offset (-step, step) stands
                // at right angles to lines at 45 degrees and is 3.175 * scale long. For those at
                // 135 degrees it is (-step, -step).
                const double step = 2.2450640303 * scale;
                w.Real(53, i == 0 ? 45 : 135);
                w.Real(43, 0);
                w.Real(44, 0);
                w.Real(45, -step);
                w.Real(46, i == 0 ? step : -step);
                // No dashes: the pattern's lines are continuous.
                w.Integer(79, 0);
            }
        }
        w.Integer(98, 1);
        w.Real(10, seedX);
        w.Real(20, seedY);
    }
    template <std::size_t N>
    void PolylinePath(const double (&v)[N][3], bool outer) {
        PolylinePath(&v[0][0], int(N), outer);
    }
    void PolylinePath(const double* v, int count, bool outer) {
        // Found out beforehand, since the flag precedes the vertices. Once it is set, each vertex
        // must carry a bulge, also one of 0, unlike in LwPolyline.
        bool bulges = false;
        for (int i = 0; i < count; ++i)
            bulges = bulges || v[3 * i + 2] != 0;
        w.Integer(92, outer ? 3 : 2); // polyline, external for the outer one
        w.Integer(72, bulges ? 1 : 0);
        w.Integer(73, 1);
        w.Integer(93, count);
        for (int i = 0; i < count; ++i, v += 3) {
            w.Real(10, v[0]);
            w.Real(20, v[1]);
            if (bulges) w.Real(42, v[2]);
        }
        w.Integer(97, 0);
    }
    void CirclePath(double x, double y, double r) {
        w.Integer(92, 0);
        w.Integer(93, 1);
        ArcEdge(x, y, r, 0, 360);
    }
    // Angles are in degrees, and group 73 says that the arc runs counterclockwise from start to
    // end: 270 to 90 passes through 0, the right-hand half.
    void ArcEdge(double x, double y, double r, double start, double end) {
        w.Integer(72, 2);
        w.Real(10, x);
        w.Real(20, y);
        w.Real(40, r);
        w.Real(50, start);
        w.Real(51, end);
        w.Integer(73, 1);
    }
    void LineEdge(double x1, double y1, double x2, double y2) {
        w.Integer(72, 1);
        w.Real(10, x1);
        w.Real(20, y1);
        w.Real(11, x2);
        w.Real(21, y2);
    }
    // Two lines and two half circles, the left one a cubic spline edge when asked.
    void StadiumPath(double x, double y, double length, double height, bool splineEnd) {
        const double r = height / 2;
        w.Integer(92, 1);
        w.Integer(93, 4);
        // The edges run counterclockwise, each from where the last one ended. With x and y 0,
        // length 10 and height 4, the radius is 2: along the bottom to 10, round by x = 12, back
        // along the top, round by x = -2.
        LineEdge(x, y, x + length, y);
        ArcEdge(x + length, y + r, r, 270, 90);
        LineEdge(x + length, y + height, x, y + height);
        if (splineEnd) {
            w.Integer(72, 4);
            w.Integer(94, 3);
            w.Integer(73, 0);
            w.Integer(74, 0);
            // Four control points of degree 3 need 8 knots. As 0 0 0 0 1 1 1 1 they make the
            // spline a single Bezier curve.
            w.Integer(95, 8);
            w.Integer(96, 4);
            for (int k = 0; k < 8; ++k)
                w.Real(40, k < 4 ? 0 : 1);
            // The curve goes out to three quarters of the control points' distance: 0.75 * 0.66 =
            // 0.495 of the height, nearly the radius of the half circle it replaces.
            const double bow = height * 0.66;
            const double points[][2] = {
                {x, y + height}, {x - bow, y + height}, {x - bow, y}, {x, y}};
            for (const auto& p : points) {
                w.Real(10, p[0]);
                w.Real(20, p[1]);
            }
        } else {
            ArcEdge(x, y + r, r, 90, 270);
        }
        w.Integer(97, 0);
    }

    GroupWriter& w;
    Random& random;
    unsigned long long nextHandle = 0x20;
    int inBlocks = 0;
    int pattern = -1; // of the hatch being written: -1 solid, 0 ANSI31, 1 ANSI37
};

} // namespace

// The size is tested before each entity, so the file ends up longer than Bytes by part of an
// entity and the closing groups. A size smaller than the sections before gives a complete drawing
// without entities. False when writing failed.
bool WriteDxf(std::FILE* out, const DxfGeneratorOptions& options) {
    GroupWriter w(out, options.CrLf);
    Random random(options.Seed);
    if (options.Modern) {
        ModernWriter modern(w, random);
        modern.Header();
        modern.LayerTable();
        modern.Blocks();
        w.Text(0, "SECTION");
        w.Text(2, "ENTITIES");
        while (w.Written() < options.Bytes)
            modern.Entity();
        w.Text(0, "ENDSEC");
        w.Text(0, "EOF");
        return w.Finish();
    }
    WriteHeader(w, "AC1009");
    WriteLayerTable(w);
    WriteBlocks(w);
    w.Text(0, "SECTION");
    w.Text(2, "ENTITIES");
    while (w.Written() < options.Bytes)
        WriteEntity(w, random);
    w.Text(0, "ENDSEC");
    w.Text(0, "EOF");
    return w.Finish();
}

namespace {

// Level 0 must give "B0", the name under which the innermost block is written below.
std::string BlockName(int level) {
    std::string name = "B";
    name += std::to_string(level);
    return name;
}

} // namespace

// The file grows with Levels times FanOut, or with Levels alone for arrays, while the lines drawn
// number FanOut to the power of Levels: 4 copies on 3 levels make 64. With Levels 0 the single
// line is inserted once.
bool WriteFanOutDxf(std::FILE* out, const FanOutOptions& options) {
    GroupWriter w(out, false);
    // Odd levels step along x, even ones along y, each a quarter more than the span of the level
    // inside: the copies spread over a square without overlapping.
    const int n = options.FanOut;
    std::vector<double> step(std::size_t(options.Levels) + 1, 0.0);
    double span[2] = {1, 1};
    // With a FanOut of 4, level 1 steps 1.25 in x and spans 1 + 3 * 1.25 = 4.75, level 2 does the
    // same in y, and level 3 steps 4.75 * 1.25 = 5.9375 in x and spans 22.5625.
    for (int k = 1; k <= options.Levels; ++k) {
        double& along = span[(k - 1) % 2];
        step[std::size_t(k)] = along * 1.25;
        along += step[std::size_t(k)] * (n - 1);
    }
    w.Text(0, "SECTION");
    w.Text(2, "HEADER");
    // Without these the section stays empty, and a reader has to find the extents from the nested
    // inserts itself.
    if (options.HeaderExtents) {
        w.Text(9, "$EXTMIN");
        w.Point(10, 0, 0, 0);
        w.Text(9, "$EXTMAX");
        w.Point(10, span[0], span[1], 0);
    }
    w.Text(0, "ENDSEC");
    w.Text(0, "SECTION");
    w.Text(2, "BLOCKS");
    BeginBlock(w, "B0");
    Line(w, "0", 0, 0, 0.5, 0.25);
    w.Text(0, "ENDBLK");
    for (int k = 1; k <= options.Levels; ++k) {
        const std::string name = BlockName(k), inner = BlockName(k - 1);
        const bool alongX = (k - 1) % 2 == 0;
        const double d = step[std::size_t(k)];
        BeginBlock(w, name.c_str());
        // An array is one INSERT with a count and a spacing, columns in 70 and 44, rows in 71 and
        // 45. It puts the copies where the single inserts of the other branch do.
        if (options.Array) {
            Insert(w, "0", inner.c_str(), 0, 0, 1, 1, 0);
            w.Integer(alongX ? 70 : 71, n);
            w.Real(alongX ? 44 : 45, d);
        } else {
            for (int j = 0; j < n; ++j)
                Insert(w, "0", inner.c_str(), alongX ? j * d : 0, alongX ? 0 : j * d, 1, 1, 0);
        }
        w.Text(0, "ENDBLK");
    }
    w.Text(0, "ENDSEC");
    w.Text(0, "SECTION");
    w.Text(2, "ENTITIES");
    // The only entity of the drawing; everything visible comes from unfolding it down to B0.
    Insert(w, "0", BlockName(options.Levels).c_str(), 0, 0, 1, 1, 0);
    w.Text(0, "ENDSEC");
    w.Text(0, "EOF");
    return w.Finish();
}
