// run_bench [SIZE_MB ...]: whole drawing runs, " DXF" (the window alone) and "DXF ==> MetaFile"
// (window and metafile), on generated drawings of about 10 and 100 MB with CR LF ends unless sizes
// are given, against reading the same file line by line with nothing else done. Each run has a
// process of its own (this program started again with --run), on a headless 1024 x 768 window, so
// that its peak resident memory is its own; the best of a few runs counts.
#include "bench/dxf_generator.h"
#include "bench/plain_line_loop.h"
#include "dxf/draw_session.h"
#include "platform/headless/headless.h"
#include "platform/win16.h"
#include "render/stroke_font.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int ClientWidth = 1024;
constexpr int ClientHeight = 768;
constexpr int Rounds = 3;
constexpr double BytesPerMegabyte = 1e6;
const double DefaultSizes[] = {10, 100};
constexpr const char* ChildFlag = "--run";
constexpr const char* WindowClass = "LumivexRunBench";

class BenchWindow : public TDrawingWindow {
  public:
    explicit BenchWindow(HWND hwnd) : Hwnd(hwnd) {}
    HWND WindowHandle() const override { return Hwnd; }
    HWND Hwnd;
};

// A line of /proc/self/status in kB ("VmHWM", "VmRSS").
long StatusKilobytes(const char* field) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    long kb = -1;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, length) == 0 && line[length] == ':')
            kb = std::atol(line + length + 1);
    std::fclose(status);
    return kb;
}

// The child: one run on a fresh headless window; prints its time, the resident memory before the
// run and the peak after it.
int RunOnce(bool toMetafile, const char* path) {
    platform::headless::SetMaximisedClientSize(ClientWidth, ClientHeight);
    SetFontFallbackDirectories({LUMIVEX_BINARY_DIR});
    WNDCLASS c;
    c.lpfnWndProc = DefWindowProc;
    c.hbrBackground = HBRUSH(GetStockObject(BLACK_BRUSH));
    c.lpszClassName = WindowClass;
    RegisterClass(&c);
    HWND hwnd =
        CreateWindow(WindowClass, "Lumivex", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                     CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    BenchWindow window(hwnd);
    if (std::strlen(path) >= sizeof window.FileName) {
        std::fprintf(stderr, "%s: the path does not fit the file name buffer\n", path);
        return 1;
    }
    std::strcpy(window.FileName, path);
    const long before = StatusKilobytes("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    DrawDxfFile(window, toMetafile);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    for (const auto& box : platform::headless::MessageBoxes())
        std::fprintf(stderr, "the run said: %s\n", box.text.c_str());
    std::printf("%.6f %ld %ld\n", took.count(), before, StatusKilobytes("VmHWM"));
    return 0;
}

struct RunResult {
    double seconds = 0;
    long residentBeforeKb = 0;
    long peakKb = 0;
};

bool RunChild(bool toMetafile, const std::string& path, RunResult& result) {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return false;
    self[n] = '\0';
    const std::string command = std::string("'") + self + "' " + ChildFlag + " " +
                                (toMetafile ? "record" : "draw") + " '" + path + "'";
    std::FILE* child = ::popen(command.c_str(), "r");
    if (!child) return false;
    const int got = std::fscanf(child, "%lf %ld %ld", &result.seconds, &result.residentBeforeKb,
                                &result.peakKb);
    return ::pclose(child) == 0 && got == 3;
}

std::string MetafileOf(const std::string& path) {
    std::string name;
    MetafileName(path.c_str(), name);
    return name;
}

bool Measure(double megabytes) {
    const char* dir = std::getenv("TMPDIR");
    const std::string path = std::string(dir && *dir ? dir : "/tmp") + "/run_bench_" +
                             std::to_string(::getpid()) + "_" + std::to_string(int(megabytes)) +
                             ".dxf";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    DxfGeneratorOptions options;
    options.Bytes = std::size_t(megabytes * BytesPerMegabyte);
    if (!out || !WriteDxf(out, options) || std::fclose(out) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    struct stat info {};
    ::stat(path.c_str(), &info);
    const double size = double(info.st_size) / BytesPerMegabyte;
    std::printf("%s: %.1f MB\n", path.c_str(), size);

    PlainLineLoop(path.c_str()); // into the page cache
    const LoopResult plain = BestOf(Rounds, PlainLineLoop, path.c_str());
    std::printf("  %-22s %8.1f MB/s  %7.3f s\n", "plain line loop", size / plain.seconds,
                plain.seconds);
    bool ok = true;
    for (bool toMetafile : {false, true}) {
        RunResult best;
        for (int round = 0; round < Rounds && ok; ++round) {
            std::remove(MetafileOf(path).c_str());
            RunResult r;
            ok = RunChild(toMetafile, path, r);
            if (ok && (round == 0 || r.seconds < best.seconds)) best = r;
        }
        if (!ok) break;
        struct stat metafile {};
        const bool recorded = ::stat(MetafileOf(path).c_str(), &metafile) == 0;
        std::printf("  %-22s %8.1f MB/s  %7.3f s  (%.1f x the plain loop)  peak %ld kB"
                    " (%ld kB before the run)",
                    toMetafile ? "DXF ==> MetaFile" : " DXF", size / best.seconds, best.seconds,
                    best.seconds / plain.seconds, best.peakKb, best.residentBeforeKb);
        if (recorded)
            std::printf("  metafile %.1f MB", double(metafile.st_size) / BytesPerMegabyte);
        std::printf("\n");
    }
    std::remove(MetafileOf(path).c_str());
    std::remove(path.c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], ChildFlag) == 0)
        return RunOnce(std::strcmp(argv[2], "record") == 0, argv[3]);
    std::vector<double> sizes(std::begin(DefaultSizes), std::end(DefaultSizes));
    if (argc > 1) {
        sizes.clear();
        for (int i = 1; i < argc; ++i)
            sizes.push_back(std::atof(argv[i]));
    }
    for (double megabytes : sizes) {
        if (megabytes <= 0) {
            std::fprintf(stderr, "usage: %s [SIZE_MB ...]\n", argv[0]);
            return 2;
        }
        if (!Measure(megabytes)) return 1;
        std::fflush(stdout);
    }
    return 0;
}
