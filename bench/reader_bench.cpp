// reader_bench [FILE]: how fast the group reader gets through a large DXF file, against reading
// the same file line by line and doing nothing else. Without FILE a drawing of about 100 MB with
// CR LF ends is generated in the temporary directory and removed afterwards. Each loop runs a
// few times over the file in the page cache; the best time counts.
#include "bench/dxf_generator.h"
#include "bench/plain_line_loop.h"
#include "dxf/group_reader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t GeneratedBytes = 100'000'000;
constexpr int Rounds = 5;
constexpr std::size_t LineBuffer = 256;
constexpr double BytesPerMegabyte = 1e6;

// What the loops compute goes here, so that the compiler cannot leave their work out.
volatile double Sink = 0;

// The C library's buffered line reading.
LoopResult StdioLineLoop(const char* path) {
    char line[LineBuffer];
    long long lines = 0;
    const auto start = std::chrono::steady_clock::now();
    std::FILE* file = std::fopen(path, "rb");
    while (std::fgets(line, sizeof line, file))
        ++lines;
    std::fclose(file);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return {took.count(), lines};
}

LoopResult GroupReaderLoop(const char* path) {
    long long pairs = 0;
    double codes = 0;
    const auto start = std::chrono::steady_clock::now();
    TGroupReader reader;
    reader.Open(path);
    std::int16_t state = 0;
    while (!reader.EndOfInput) {
        reader.ReadPair(state);
        codes += reader.GroupCode + reader.GroupValue;
        ++pairs;
    }
    reader.Close();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    Sink = codes;
    return {took.count(), pairs};
}

void Report(const char* name, const char* unit, LoopResult r, double megabytes, double baseline) {
    std::printf("%-28s %8.1f MB/s  %6.3f s  %lld %s", name, megabytes / r.seconds, r.seconds,
                r.items, unit);
    if (baseline > 0) std::printf("  (%.2f x the plain line loop)", r.seconds / baseline);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    std::string path;
    const bool generated = argc < 2;
    if (generated) {
        const char* dir = std::getenv("TMPDIR");
        path = std::string(dir && *dir ? dir : "/tmp") + "/reader_bench_" +
               std::to_string(::getpid()) + ".dxf";
        std::FILE* out = std::fopen(path.c_str(), "wb");
        DxfGeneratorOptions options;
        options.Bytes = GeneratedBytes;
        if (!out || !WriteDxf(out, options) || std::fclose(out) != 0) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    } else {
        path = argv[1];
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        std::perror(path.c_str());
        return 1;
    }
    const double megabytes = double(info.st_size) / BytesPerMegabyte;
    std::printf("%s: %.1f MB\n", path.c_str(), megabytes);

    PlainLineLoop(path.c_str()); // into the page cache
    const LoopResult plain = BestOf(Rounds, PlainLineLoop, path.c_str());
    Report("plain line loop (read+memchr)", "lines", plain, megabytes, 0);
    Report("stdio line loop (fgets)", "lines", BestOf(Rounds, StdioLineLoop, path.c_str()),
           megabytes, plain.seconds);
    Report("group reader (ReadPair)", "pairs", BestOf(Rounds, GroupReaderLoop, path.c_str()),
           megabytes, plain.seconds);

    if (generated) std::remove(path.c_str());
    return 0;
}
