#include "bench/dxf_generator.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr double DrawingSize = 1000.0;
constexpr int RealDecimals = 6;
constexpr std::size_t OutputChunk = 1 << 20;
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
    explicit Random(std::uint64_t seed) : state(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Uniform(double low, double high) {
        return low + (high - low) * double(Next() >> 11) / double(1ull << 53);
    }
    int Below(int n) { return int(Next() % std::uint64_t(n)); }

  private:
    std::uint64_t state;
};

// Groups as a DXF writer puts them: the code right-aligned in three columns, integers in six,
// reals with six decimals.
class GroupWriter {
  public:
    GroupWriter(std::FILE* file, bool crLf) : out(file), lineEnd(crLf ? "\r\n" : "\n") {
        buffer.reserve(OutputChunk + 1024);
    }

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
    void Real(int code, double value) {
        char digits[64];
        const auto end = std::to_chars(digits, digits + sizeof digits, value,
                                       std::chars_format::fixed, RealDecimals)
                             .ptr;
        Text(code, std::string_view(digits, std::size_t(end - digits)));
    }
    void Point(int code, double x, double y, double z) {
        Real(code, x);
        Real(code + 10, y);
        Real(code + 20, z);
    }

    std::size_t Written() const { return written + buffer.size(); }
    bool Finish() {
        Flush();
        return !failed && std::fflush(out) == 0;
    }

  private:
    void Code(int code) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%3d", code);
        buffer.append(digits);
        buffer.append(lineEnd);
    }
    void FlushIfFull() {
        if (buffer.size() >= OutputChunk) Flush();
    }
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

void WriteHeader(GroupWriter& w) {
    w.Text(0, "SECTION");
    w.Text(2, "HEADER");
    w.Text(9, "$ACADVER");
    w.Text(1, "AC1009");
    w.Text(9, "$INSBASE");
    w.Point(10, 0, 0, 0);
    w.Text(9, "$EXTMIN");
    w.Point(10, 0, 0, 0);
    w.Text(9, "$EXTMAX");
    w.Point(10, DrawingSize, DrawingSize * 0.7, 0);
    w.Text(9, "$TEXTSIZE");
    w.Real(40, 2.5);
    w.Text(9, "$CECOLOR");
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
        w.Integer(70, i == FrozenLayer ? 1 : 0);
        w.Integer(62, i == 0 ? 7 : i); // layer 0 white, the others 1 ... 8
        w.Text(6, "CONTINUOUS");
    }
    w.Text(0, "ENDTAB");
    w.Text(0, "ENDSEC");
}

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

void Insert(GroupWriter& w, const char* layer, const char* block, double x, double y, double xScale,
            double yScale, double rotation) {
    Header(w, "INSERT", layer);
    w.Text(2, block);
    w.Point(10, x, y, 0);
    w.Real(41, xScale);
    w.Real(42, yScale);
    w.Real(50, rotation);
}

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

const char* const Blocks[] = {"DOOR", "WINDOW", "DESK"};
constexpr int BlockCount = sizeof Blocks / sizeof Blocks[0];

void WriteEntity(GroupWriter& w, Random& random) {
    const int roll = random.Below(100);
    const char* layer = Layers[random.Below(LayerCount)];
    const double x = random.Uniform(0, DrawingSize), y = random.Uniform(0, DrawingSize * 0.7);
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
        w.Point(10, x, y, 0);
        w.Point(11, x + s, y, 0);
        w.Point(12, x + s, y + s, 0);
        w.Point(13, x, y + s, 0);
    } else if (roll < 88) {
        Header(w, "POLYLINE", layer);
        w.Integer(66, 1);
        w.Point(10, 0, 0, 0);
        w.Integer(70, random.Below(2));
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
        const double scale = random.Uniform(5, 15);
        Insert(w, layer, Blocks[random.Below(BlockCount)], x, y,
               random.Below(4) == 0 ? -scale : scale, scale, 90.0 * random.Below(4));
    }
}

} // namespace

bool WriteDxf(std::FILE* out, const DxfGeneratorOptions& options) {
    GroupWriter w(out, options.CrLf);
    Random random(options.Seed);
    WriteHeader(w);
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
