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
const char* const Layers[] = {"0",         "WALLS",      "DOORS", "WINDOWS",
                              "FURNITURE", "DIMENSIONS", "TEXT",  "HATCH"};
constexpr int LayerCount = sizeof Layers / sizeof Layers[0];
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
    GroupWriter(std::FILE* out, bool crLf) : out(out), lineEnd(crLf ? "\r\n" : "\n") {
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
        w.Integer(70, 0);
        w.Integer(62, i == 0 ? 7 : i); // layer 0 white, the others 1 ... 7
        w.Text(6, "CONTINUOUS");
    }
    w.Text(0, "ENDTAB");
    w.Text(0, "ENDSEC");
}

void WriteEntity(GroupWriter& w, Random& random) {
    const int roll = random.Below(100);
    const char* kind = roll < 80   ? "LINE"
                       : roll < 86 ? "ARC"
                       : roll < 92 ? "CIRCLE"
                       : roll < 96 ? "POINT"
                                   : "TEXT";
    w.Text(0, kind);
    w.Text(8, Layers[random.Below(LayerCount)]);
    if (random.Below(5) == 0) w.Integer(62, 1 + random.Below(15));
    const double x = random.Uniform(0, DrawingSize), y = random.Uniform(0, DrawingSize * 0.7);
    w.Point(10, x, y, 0);
    if (roll < 80) {
        w.Point(11, x + random.Uniform(-50, 50), y + random.Uniform(-50, 50), 0);
    } else if (roll < 92) {
        w.Real(40, random.Uniform(0.5, 40));
        if (roll < 86) {
            w.Real(50, random.Uniform(0, 360));
            w.Real(51, random.Uniform(0, 360));
        }
    } else if (roll >= 96) {
        w.Real(40, 2.5);
        w.Text(1, Words[random.Below(WordCount)]);
        if (random.Below(4) == 0) w.Real(50, 90);
    }
}

} // namespace

bool WriteDxf(std::FILE* out, const DxfGeneratorOptions& options) {
    GroupWriter w(out, options.CrLf);
    Random random(options.Seed);
    WriteHeader(w);
    WriteLayerTable(w);
    w.Text(0, "SECTION");
    w.Text(2, "ENTITIES");
    while (w.Written() < options.Bytes)
        WriteEntity(w, random);
    w.Text(0, "ENDSEC");
    w.Text(0, "EOF");
    return w.Finish();
}
