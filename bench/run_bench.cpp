// run_bench [SIZE_MB ...]: Lumivex against the limits, side by side in one run. On generated
// release 12 drawings of about 1, 10 and 100 MB (CR LF ends) unless sizes are given, it times
//   - reading the file's lines with nothing else done (`wc -l`),
//   - the I/O limit: reading the file (`cat` to /dev/null), and that plus writing a file of the
//     metafile's size beside it with a flush (`dd` with conv=fsync),
//   - the group reader alone (every pair read and converted, nothing dispatched),
//   - a whole " DXF" run (DrawDxfFile on a headless 1024 x 768 window),
//   - a whole "DXF ==> MetaFile" run, and one with the view fitted to the drawing,
//   - playing the metafile that run wrote (as the "MetaFile" command does),
// each in a process of its own (this program started again), so that its peak resident memory is
// its own; the best of a few rounds counts, the file being in the page cache. It prints MB/s of
// the DXF file, the ratio of each time to the line-reading time and to its I/O limit (reading the
// file for the runs without a metafile, reading and writing for those with), and the peak memory.
// Then the
// same for generated modern drawings (light polylines, splines, ellipses, hatches) of about 1 and
// 100 MB (or the sizes given), up to the "DXF ==> MetaFile" run, with each MB/s as a share of
// the release 12 drawing's of the same size. Last, the fan-out drawings (ten insertions a level
// over twelve levels, as ten INSERTs or one array INSERT; see WriteFanOutDxf), which the insert
// budget cuts short: their " DXF" run with the header's extents and fitted, in ns a record.
#include "bench/dxf_generator.h"
#include "dxf/draw_session.h"
#include "dxf/group_reader.h"
#include "dxf/insert_budget.h"
#include "platform/headless/headless.h"
#include "platform/win16.h"
#include "render/stroke_font.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int ClientWidth = 1024;
constexpr int ClientHeight = 768;
constexpr int Rounds = 3;
constexpr double BytesPerMegabyte = 1e6;
const double DefaultSizes[] = {1, 10, 100};
const double DefaultModernSizes[] = {1, 100};
constexpr const char* ChildFlag = "--child";
constexpr const char* WindowClass = "LumivexRunBench";

class BenchWindow : public TDrawingWindow {
  public:
    explicit BenchWindow(HWND hwnd) : Hwnd(hwnd) {}
    HWND WindowHandle() const override { return Hwnd; }
    HWND Hwnd;
};

HWND MaximisedWindow() {
    platform::headless::Install();
    platform::headless::SetMaximisedClientSize(ClientWidth, ClientHeight);
    WNDCLASS c{};
    c.lpfnWndProc = DefWindowProc;
    c.hbrBackground = HBRUSH(GetStockObject(BLACK_BRUSH));
    c.lpszClassName = WindowClass;
    RegisterClass(&c);
    HWND hwnd =
        CreateWindow(WindowClass, "Lumivex", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                     CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    return hwnd;
}

volatile double Sink; // what the reader loop computes, so that its work cannot be left out

int ReadPairs(const char* path) {
    TGroupReader reader;
    if (!reader.Open(path)) return 1;
    std::int16_t state = 0;
    double sum = 0;
    while (!reader.EndOfInput) {
        reader.ReadPair(state);
        sum += reader.GroupCode + reader.GroupValue;
    }
    Sink = sum;
    return 0;
}

// cutShort: the run is expected to say "Drawing cut short" (the fan-out drawings).
int DrawRun(const char* path, bool toMetafile, bool fit = false, bool cutShort = false) {
    SetFontFallbackDirectories({LUMIVEX_BINARY_DIR});
    BenchWindow window(MaximisedWindow());
    window.FitToDrawing = fit;
    if (std::strlen(path) >= sizeof window.FileName) return 1;
    std::strcpy(window.FileName, path);
    platform::headless::QueueMessageBoxAnswer(IDYES); // the metafile of the round before
    DrawDxfFile(window, toMetafile);
    int status = 0;
    for (const auto& box : platform::headless::MessageBoxes())
        if (box.text != "OverWrite ?" && !(cutShort && box.text == "Drawing cut short")) {
            std::fprintf(stderr, "the run said: %s\n", box.text.c_str());
            status = 1;
        }
    return status;
}

int Play(const char* path) {
    HWND hwnd = MaximisedWindow();
    HDC dc = GetDC(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, HBRUSH(GetStockObject(BLACK_BRUSH)));
    HMETAFILE metafile = GetMetaFile(path);
    BOOL played = metafile && PlayMetaFile(dc, metafile);
    DeleteMetaFile(metafile);
    ReleaseDC(hwnd, dc);
    return played ? 0 : 1;
}

int Child(const std::string& mode, const char* path) {
    if (mode == "read") return ReadPairs(path);
    if (mode == "draw") return DrawRun(path, false);
    if (mode == "record") return DrawRun(path, true);
    if (mode == "record-fitted") return DrawRun(path, true, true);
    if (mode == "play") return Play(path);
    if (mode == "draw-cut") return DrawRun(path, false, false, true);
    return 2;
}

struct Measured {
    double seconds = 0;
    long peakKb = 0;
};

// Runs a command to its end: its wall time from start to exit, and its peak resident memory.
bool RunProcess(const std::vector<std::string>& argv, Measured& result) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        if (argv[0] == "wc") std::freopen("/dev/null", "w", stdout);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return false;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    result = {took.count(), usage.ru_maxrss};
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Best(const std::vector<std::string>& argv, Measured& best) {
    for (int round = 0; round < Rounds; ++round) {
        Measured m;
        if (!RunProcess(argv, m)) return false;
        if (round == 0 || m.seconds < best.seconds) best.seconds = m.seconds;
        best.peakKb = std::max(best.peakKb, m.peakKb);
    }
    return true;
}

std::string Self() {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return {};
    self[n] = '\0';
    return self;
}

std::uint64_t FileBytes(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? std::uint64_t(info.st_size) : 0;
}

double FileMegabytes(const std::string& path) {
    return double(FileBytes(path)) / BytesPerMegabyte;
}

// MB/s of each step on the release 12 drawing, by its size and the step's name.
std::map<std::pair<double, std::string>, double> Release12Rates;

bool Measure(double megabytes, bool modern = false) {
    const char* dir = std::getenv("TMPDIR");
    const std::string base = std::string(dir && *dir ? dir : "/tmp") + "/run_bench_" +
                             std::to_string(::getpid()) + "_" + std::to_string(int(megabytes)) +
                             (modern ? "_modern" : "");
    const std::string dxf = base + ".dxf";
    std::string wmf;
    MetafileName(dxf.c_str(), wmf);
    std::FILE* out = std::fopen(dxf.c_str(), "wb");
    DxfGeneratorOptions options;
    options.Bytes = std::size_t(megabytes * BytesPerMegabyte);
    options.Modern = modern;
    if (!out || !WriteDxf(out, options) || std::fclose(out) != 0) {
        std::fprintf(stderr, "cannot write %s\n", dxf.c_str());
        return false;
    }
    const double size = FileMegabytes(dxf);
    const std::string self = Self();
    // What a step is held against besides wc -l: nothing, reading the DXF, or that and writing
    // the metafile's bytes.
    enum class Limit { None, Reading, InputOutput };
    struct Step {
        const char* name;
        std::vector<std::string> argv;
        Limit limit = Limit::None;
    };
    const Step steps[] = {
        {"wc -l", {"wc", "-l", dxf}},
        {"group reader alone", {self, ChildFlag, "read", dxf}, Limit::Reading},
        {"\" DXF\"", {self, ChildFlag, "draw", dxf}, Limit::Reading},
        {"\"DXF ==> MetaFile\"", {self, ChildFlag, "record", dxf}, Limit::InputOutput},
        {"playing the metafile", {self, ChildFlag, "play", wmf}},
        // Measured first, then drawn: the file is read twice.
        {"\"DXF ==> MetaFile\", fitted",
         {self, ChildFlag, "record-fitted", dxf},
         Limit::InputOutput},
    };
    // The modern drawing is timed up to the recorded run, the steps its goal is about.
    constexpr std::size_t ModernSteps = 4;
    const std::size_t stepCount = modern ? ModernSteps : std::size(steps);
    // The first recorded run puts the DXF in the page cache and writes the metafile, whose size
    // the I/O limit needs.
    Measured warm;
    if (!RunProcess(steps[3].argv, warm)) {
        std::fprintf(stderr, "%s failed\n", steps[3].name);
        return false;
    }
    // What no run can beat: reading the DXF once, and that plus writing the metafile's bytes to
    // the same file system with a flush.
    const std::string scratch = base + ".io";
    const std::string wmfBytes = std::to_string(FileBytes(wmf));
    const std::string reading = "cat '" + dxf + "' >/dev/null";
    const Step limits[] = {
        {"reading the file (cat)", {"sh", "-c", reading}},
        {"the I/O limit (cat + dd conv=fsync)",
         {"sh", "-c",
          reading + " && dd if=/dev/zero of='" + scratch + "' bs=1M count=" + wmfBytes +
              " iflag=count_bytes conv=fsync status=none"}},
    };
    Measured read, io;
    bool ok = Best(limits[0].argv, read) && Best(limits[1].argv, io);
    std::remove(scratch.c_str());
    if (!ok) {
        std::fprintf(stderr, "the I/O limit could not be measured\n");
        return false;
    }
    // Each step against wc -l, and against its own limit: a run that writes the metafile against
    // the I/O limit, the others against reading the file.
    if (modern) {
        std::printf("\n%.1f MB modern drawing (%s)\n", size, dxf.c_str());
        std::printf("| step | time (s) | MB/s | x wc -l | x its limit | of the R12 MB/s | peak "
                    "memory (MB) |\n");
        std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
    } else {
        std::printf("\n%.1f MB drawing (%s)\n", size, dxf.c_str());
        std::printf("| step | time (s) | MB/s | x wc -l | x its limit | peak memory (MB) |\n");
        std::printf("|---|---:|---:|---:|---:|---:|\n");
    }
    double lineTime = 0;
    auto print = [&](const char* name, const Measured& m, const Measured* limit) {
        const double rate = size / m.seconds;
        char against[16] = "-";
        if (limit) std::snprintf(against, sizeof against, "%.2f", m.seconds / limit->seconds);
        if (!modern) {
            Release12Rates[{megabytes, name}] = rate;
            std::printf("| %s | %.3f | %.0f | %.1f | %s | %.1f |\n", name, m.seconds, rate,
                        m.seconds / lineTime, against, double(m.peakKb) / 1024);
            return;
        }
        const auto r12 = Release12Rates.find({megabytes, name});
        char share[16] = "-";
        if (r12 != Release12Rates.end())
            std::snprintf(share, sizeof share, "%.2f", rate / r12->second);
        std::printf("| %s | %.3f | %.0f | %.1f | %s | %s | %.1f |\n", name, m.seconds, rate,
                    m.seconds / lineTime, against, share, double(m.peakKb) / 1024);
    };
    for (std::size_t i = 0; i < stepCount; ++i) {
        const Step& step = steps[i];
        Measured m;
        if (!Best(step.argv, m)) {
            std::fprintf(stderr, "%s failed\n", step.name);
            ok = false;
            break;
        }
        if (i == 0) {
            lineTime = m.seconds;
            print(limits[0].name, read, nullptr);
            print(limits[1].name, io, nullptr);
        }
        print(step.name, m,
              step.limit == Limit::Reading       ? &read
              : step.limit == Limit::InputOutput ? &io
                                                 : nullptr);
    }
    std::printf("metafile: %.1f MB\n", FileMegabytes(wmf));
    std::remove(wmf.c_str());
    std::remove(dxf.c_str());
    return ok;
}

// One round each: a run replays the whole budget, tens of seconds.
bool MeasureFanOut() {
    const char* dir = std::getenv("TMPDIR");
    const std::string base = std::string(dir && *dir ? dir : "/tmp") + "/run_bench_" +
                             std::to_string(::getpid()) + "_fanout";
    const std::string self = Self();
    // Every run replays its budget, about the same 500 million records.
    const double records = double(InsertBudget(0));
    std::printf("\nfan-out of 10 over 12 levels, cut by the insert budget\n");
    std::printf("| drawing | time (s) | ns a record | peak memory (MB) |\n");
    std::printf("|---|---:|---:|---:|\n");
    for (const bool array : {false, true})
        for (const bool extents : {true, false}) {
            const std::string dxf = base + (array ? "_array" : "_inserts") + ".dxf";
            std::FILE* out = std::fopen(dxf.c_str(), "wb");
            FanOutOptions options;
            options.Array = array;
            options.HeaderExtents = extents;
            if (!out || !WriteFanOutDxf(out, options) || std::fclose(out) != 0) {
                std::fprintf(stderr, "cannot write %s\n", dxf.c_str());
                return false;
            }
            Measured m;
            const bool ran = RunProcess({self, ChildFlag, "draw-cut", dxf}, m);
            std::remove(dxf.c_str());
            if (!ran) {
                std::fprintf(stderr, "the fan-out run failed\n");
                return false;
            }
            std::printf("| %s, %s | %.1f | %.0f | %.1f |\n",
                        array ? "one array INSERT a level" : "ten INSERTs a level",
                        extents ? "header's extents" : "fitted", m.seconds,
                        m.seconds * 1e9 / records, double(m.peakKb) / 1024);
            std::fflush(stdout);
        }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], ChildFlag) == 0) return Child(argv[2], argv[3]);
    std::vector<double> sizes(std::begin(DefaultSizes), std::end(DefaultSizes));
    std::vector<double> modernSizes(std::begin(DefaultModernSizes), std::end(DefaultModernSizes));
    if (argc > 1) {
        sizes.clear();
        for (int i = 1; i < argc; ++i)
            sizes.push_back(std::atof(argv[i]));
        modernSizes = sizes;
    }
    for (double megabytes : sizes) {
        if (megabytes <= 0) {
            std::fprintf(stderr, "usage: %s [SIZE_MB ...]\n", argv[0]);
            return 2;
        }
        if (!Measure(megabytes)) return 1;
        std::fflush(stdout);
    }
    for (double megabytes : modernSizes) {
        if (!Measure(megabytes, true)) return 1;
        std::fflush(stdout);
    }
    return MeasureFanOut() ? 0 : 1;
}
