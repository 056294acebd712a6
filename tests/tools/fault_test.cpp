// Faults that must lose nothing, given to lumivex-convert end to end: killed and signalled runs,
// a full disk, metafiles that may not be replaced, and inputs that are no drawing or change while
// they are read. Whatever happens, the earlier metafile or picture is whole, or the new one is
// complete, and nothing else is left in the folder. The time limits only catch a hang.
#include "tests/support/dxf_builder.h"
#include "tests/tools/converter_process.h"
#include "tests/tools/generated_dxf.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

using namespace convert_process;
using namespace run_test;
using Names = std::vector<std::string>;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr auto RunTimeout = seconds(120);
const std::string Earlier = "an earlier file";
const std::string Size = "64x48";

std::string SmallDxf() {
    return Drawing(Section("HEADER", PixelExtents()) +
                   Section("ENTITIES", Line(0, 0, 30, 20) + Circle(20, 20, 10)));
}

// The converter started with extra environment settings, to be stopped or awaited.
class TChild {
  public:
    TChild(const TScratch& scratch, std::vector<std::string> arguments,
           const std::vector<std::string>& settings = {}) {
        arguments.insert(arguments.begin(), LUMIVEX_CONVERT);
        std::vector<char*> argv;
        for (std::string& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env(settings);
        for (char** e = environ; *e; ++e)
            env.push_back(*e);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string errPath = (scratch.Root() / "err.txt").string();
        errPath_ = errPath;
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        // The signals under test end the child as they would by default, whatever this process
        // inherited (a shell's background job ignores SIGINT).
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int s : {SIGTERM, SIGINT, SIGHUP})
            sigaddset(&defaults, s);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        if (posix_spawn(&pid_, argv[0], &files, &attributes, argv.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&files);
        start_ = std::chrono::steady_clock::now();
    }
    ~TChild() { Wait(); }

    void Signal(int signal) const {
        if (pid_ > 0) kill(pid_, signal);
    }
    // Waits for the end, killing the child once it has run for RunTimeout: the raw wait status.
    int Wait() {
        if (pid_ <= 0) return status_;
        for (;;) {
            if (waitpid(pid_, &status_, WNOHANG) == pid_) break;
            if (std::chrono::steady_clock::now() - start_ > RunTimeout) {
                timedOut_ = true;
                kill(pid_, SIGKILL);
                waitpid(pid_, &status_, 0);
                break;
            }
            std::this_thread::sleep_for(milliseconds(2));
        }
        pid_ = -1;
        return status_;
    }
    bool TimedOut() const { return timedOut_; }
    std::string Errors() const { return ReadAll(errPath_); }

  private:
    pid_t pid_ = -1;
    int status_ = -1;
    bool timedOut_ = false;
    std::string errPath_;
    std::chrono::steady_clock::time_point start_;
};

int ExitStatus(int waitStatus) {
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
}

bool IsHidden(const std::string& name) {
    return !name.empty() && name[0] == '.';
}

// Both ways of writing a file: without a name until it is whole, and under a hidden name, as on a
// file system that has no unnamed files.
const std::vector<std::string> NoSettings = {};
const std::vector<std::string> NamedTemporaries = {"LUMIVEX_NO_UNNAMED_FILES=1"};

// A run killed at some point of its recording leaves the earlier metafile or the complete new
// one, and no more than its hidden file; the next run that succeeds leaves nothing of them.
TEST(Faults, KilledRecordingsLeaveAWholeMetafileAndNoLitter) {
    for (const auto* settings : {&NoSettings, &NamedTemporaries}) {
        const bool named = settings == &NamedTemporaries;
        SCOPED_TRACE(named ? "named temporaries" : "unnamed temporaries");
        TScratch scratch;
        const std::string dxf = GeneratedDxf(scratch, "big.dxf", 30'000'000);
        const std::string wmf = scratch.In("big.WMF");
        TOutcome whole = RunConverter(scratch, {"--size", Size, "--wmf", dxf}, RunTimeout);
        ASSERT_EQ(whole.status, 0);
        const std::string complete = ReadAll(wmf);
        bool litter = false;
        for (int ms : {20, 80, 160, 320}) {
            SCOPED_TRACE(ms);
            scratch.Write("big.WMF", Earlier);
            TChild run(scratch, {"--size", Size, "--wmf", "--overwrite", dxf}, *settings);
            std::this_thread::sleep_for(milliseconds(ms));
            run.Signal(SIGKILL);
            run.Wait();
            const std::string now = ReadAll(wmf);
            EXPECT_TRUE(now == Earlier || now == complete) << now.size();
            for (const std::string& name : scratch.Listing()) {
                litter = litter || IsHidden(name);
                EXPECT_TRUE(IsHidden(name) || name == "big.WMF" || name == "big.dxf") << name;
            }
            EXPECT_TRUE(named || scratch.Listing() == (Names{"big.WMF", "big.dxf"}));
        }
        EXPECT_EQ(litter, named); // a named temporary must be left for the next run to remove
        TChild next(scratch, {"--size", Size, "--wmf", "--overwrite", dxf}, *settings);
        EXPECT_EQ(ExitStatus(next.Wait()), 0);
        EXPECT_EQ(scratch.Listing(), (Names{"big.WMF", "big.dxf"}));
        EXPECT_EQ(ReadAll(wmf), complete);
    }
}

// SIGTERM, SIGINT and SIGHUP while recording end the run as they would, with the hidden file
// removed and the earlier metafile kept.
TEST(Faults, SignalsWhileRecordingKeepTheEarlierMetafile) {
    TScratch scratch;
    const std::string dxf = GeneratedDxf(scratch, "big.dxf", 30'000'000);
    for (const auto* settings : {&NoSettings, &NamedTemporaries})
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(std::string(settings == &NoSettings ? "unnamed " : "named ") +
                         strsignal(signal));
            scratch.Write("big.WMF", Earlier);
            TChild run(scratch, {"--size", Size, "--wmf", "--overwrite", dxf}, *settings);
            // Once it records: its hidden file is there, or, unnamed, a moment after the start.
            const auto giveUp = std::chrono::steady_clock::now() + seconds(10);
            if (settings == &NamedTemporaries)
                while (scratch.Listing().size() < 3 && std::chrono::steady_clock::now() < giveUp)
                    std::this_thread::sleep_for(milliseconds(1));
            else
                std::this_thread::sleep_for(milliseconds(50));
            run.Signal(signal);
            const int status = run.Wait();
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
            EXPECT_EQ(scratch.Listing(), (Names{"big.WMF", "big.dxf"}));
            EXPECT_EQ(ReadAll(scratch.In("big.WMF")), Earlier);
        }
}

// A disk that fills while the metafile, the picture or the SVG is written (the file layer's
// writes made to fail from the first on): a clear message, status 1, the earlier file whole and
// nothing else left. The same on a real file system too small for the metafile, where the
// machine lets us mount one.
TEST(Faults, AFullDiskKeepsTheEarlierFile) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::string err;
    };
    const Case cases[] = {
        {"metafile",
         {"--wmf", "--overwrite"},
         "File already exists.: OverWrite ?\nERROR: Cannot write metafile \"OUT\"\n"},
        {"picture.png", {"--png", "OUT"}, "lumivex-convert: cannot write OUT\n"},
        {"picture.svg", {"--svg", "OUT"}, "lumivex-convert: cannot write OUT\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TScratch scratch;
        const std::string dxf = scratch.Write("drawing.dxf", SmallDxf());
        const std::string earlier = std::string(c.name) == "metafile" ? "drawing.WMF" : c.name;
        const std::string out = scratch.In(earlier);
        scratch.Write(earlier, Earlier);
        std::vector<std::string> arguments = {"--size", Size};
        for (const std::string& o : c.options)
            arguments.push_back(o == "OUT" ? out : o);
        arguments.push_back(dxf);
        TChild run(scratch, arguments, {"LUMIVEX_FAIL_WRITES_FROM=1"});
        EXPECT_EQ(ExitStatus(run.Wait()), 1);
        std::string err = c.err;
        if (std::size_t at = err.find("OUT"); at != std::string::npos) err.replace(at, 3, out);
        EXPECT_EQ(run.Errors(), err);
        Names expected = {earlier, "drawing.dxf"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(scratch.Listing(), expected);
        EXPECT_EQ(ReadAll(out), Earlier);
    }

    TScratch scratch;
    const fs::path small = scratch.Work() / "small";
    fs::create_directory(small);
    if (mount("lumivex-test", small.c_str(), "tmpfs", 0, "size=4m") != 0)
        GTEST_SKIP() << "no file system could be mounted here: " << std::strerror(errno);
    // A drawing of 2 MB and the earlier metafile, and a filler that leaves 64 KB free: far less
    // than the metafile of the drawing needs.
    TScratch other;
    fs::copy_file(GeneratedDxf(other, "big.dxf", 2'000'000), small / "big.dxf");
    std::ofstream(small / "big.WMF") << Earlier;
    struct statvfs room;
    ASSERT_EQ(statvfs(small.c_str(), &room), 0);
    const std::uintmax_t free = std::uintmax_t(room.f_bavail) * room.f_frsize;
    ASSERT_GT(free, 64u << 10);
    std::ofstream(small / "filler") << std::string(free - (64u << 10), 'f');
    TOutcome run = RunConverter(
        scratch, {"--size", Size, "--wmf", "--overwrite", (small / "big.dxf").string()},
        RunTimeout);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "File already exists.: OverWrite ?\nERROR: Cannot write metafile \"" +
                           (small / "big.WMF").string() + "\"\n");
    Names left;
    for (const auto& entry : fs::directory_iterator(small))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (Names{"big.WMF", "big.dxf", "filler"}));
    EXPECT_EQ(ReadAll(small / "big.WMF"), Earlier);
    umount(small.c_str());
}

// After Yes to "OverWrite ?", a metafile (or a picture) is replaced only when the user may write
// it by its mode: not one made read-only, not another user's that only its owner may write. A
// replaced file keeps its permissions.
TEST(Faults, ReplacingRespectsTheFilesPermissions) {
    struct Case {
        const char* name;
        mode_t mode;
        bool otherOwner;
        bool replaced;
    };
    const Case cases[] = {
        {"read-only", 0444, false, false},
        {"another user's", 0644, true, false},
        {"another user's, writable by all", 0666, true, true},
        {"ours, private", 0600, false, true},
    };
    for (const char* what : {"metafile", "picture"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(what) + ", " + c.name);
            TScratch scratch;
            const bool metafile = std::string(what) == "metafile";
            const std::string dxf = scratch.Write("drawing.dxf", SmallDxf());
            const std::string target = scratch.Write(metafile ? "drawing.WMF" : "out.png", Earlier);
            ASSERT_EQ(chmod(target.c_str(), c.mode), 0);
            if (c.otherOwner && chown(target.c_str(), 65534, 65534) != 0) {
                std::printf("skipped: cannot give a file to another user here\n");
                continue;
            }
            std::vector<std::string> arguments = {"--size", Size};
            if (metafile)
                arguments.insert(arguments.end(), {"--wmf", "--overwrite"});
            else
                arguments.insert(arguments.end(), {"--png", target});
            arguments.push_back(dxf);
            TOutcome run = RunConverter(scratch, arguments, RunTimeout);
            EXPECT_EQ(run.status, c.replaced ? 0 : 1);
            const std::string refused = metafile ? "File already exists.: OverWrite ?\n"
                                                   "ERROR: Cannot create metafile \"" +
                                                       target + "\"\n"
                                                 : "lumivex-convert: cannot write " + target + "\n";
            const std::string asked = metafile ? "File already exists.: OverWrite ?\n" : "";
            EXPECT_EQ(run.err, c.replaced ? asked : refused);
            EXPECT_EQ(ReadAll(target) == Earlier, !c.replaced);
            struct stat info;
            ASSERT_EQ(stat(target.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, c.mode);
            EXPECT_EQ(scratch.Listing().size(), 2u);
        }
}

// Changes the file from a thread while a run reads it, until stopped: appending a comment, or
// cutting a line off its end, every millisecond.
class TFileChanger {
  public:
    TFileChanger(const std::string& path, bool grow) {
        thread_ = std::thread([this, path, grow] {
            while (!stop_) {
                if (grow) {
                    std::ofstream(path, std::ios::app) << "999\ncomment\n";
                } else {
                    std::error_code ignored;
                    const auto size = fs::file_size(path, ignored);
                    if (size > 64) fs::resize_file(path, size - 64, ignored);
                }
                std::this_thread::sleep_for(milliseconds(1));
            }
        });
    }
    ~TFileChanger() {
        stop_ = true;
        thread_.join();
    }

  private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Inputs that are no drawing end with "Cannot open file" at once, or after seconds for a named
// pipe that no writer opens; a pipe whose writer is slow is drawn whole; a file that grows or
// shrinks while it is read is said to have changed, its metafile not written.
TEST(Faults, InputsThatAreNoDrawingOrChangeEndClearly) {
    TScratch scratch;
    const std::string drawing = SmallDxf();
    TOutcome reference = RunConverter(scratch,
                                      {"--size", Size, "--png", scratch.In("reference.png"),
                                       scratch.Write("reference.dxf", drawing)},
                                      RunTimeout);
    ASSERT_EQ(reference.status, 0);
    const std::string picture = ReadAll(scratch.In("reference.png"));
    fs::remove(scratch.In("reference.png"));
    fs::remove(scratch.In("reference.dxf"));

    const std::string cannotOpen = "ERROR: Cannot open file \"INPUT\"\n";
    const std::string changed = "ERROR: File changed while it was read \"INPUT\"\n";
    std::string big = Dxf({{0, "SECTION"}, {2, "ENTITIES"}});
    for (int i = 0; i < 100000; ++i)
        big += Dxf(Line(i % 50, 0, 50, i % 40));
    big += Dxf({{0, "ENDSEC"}, {0, "EOF"}});
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make; // makes the input at the path
        int status;
        std::string err;
        bool errEnds = false; // what a cut file reads as comes before the message
    };
    std::unique_ptr<TFileChanger> changer;
    std::thread writer;
    const Case cases[] = {
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, 1,
         "lumivex-convert: the file dialog did not take INPUT\n"},
        {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, 1,
         cannotOpen},
        {"a named pipe that no writer opens",
         [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, 1, cannotOpen},
        {"a named pipe with a slow writer",
         [&](const std::string& p) {
             ASSERT_EQ(mkfifo(p.c_str(), 0644), 0);
             writer = std::thread([p, drawing] {
                 std::ofstream out(p, std::ios::binary);
                 for (std::size_t at = 0; at < drawing.size(); at += 100) {
                     out << drawing.substr(at, 100) << std::flush;
                     std::this_thread::sleep_for(milliseconds(20));
                 }
             });
         },
         0, ""},
        {"a file that grows",
         [&](const std::string& p) {
             std::ofstream(p, std::ios::binary) << big;
             changer = std::make_unique<TFileChanger>(p, true);
         },
         1, changed},
        {"a file that shrinks",
         [&](const std::string& p) {
             std::ofstream(p, std::ios::binary) << big;
             changer = std::make_unique<TFileChanger>(p, false);
         },
         1, changed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = scratch.In("input.dxf");
        c.make(input);
        TOutcome run = RunConverter(
            scratch, {"--size", Size, "--wmf", "--png", scratch.In("picture.png"), input},
            RunTimeout);
        changer.reset();
        if (writer.joinable()) writer.join();
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, c.status);
        std::string err = c.err;
        if (std::size_t at = err.find("INPUT"); at != std::string::npos) err.replace(at, 5, input);
        if (c.errEnds)
            EXPECT_TRUE(run.err.size() >= err.size() &&
                        run.err.compare(run.err.size() - err.size(), err.size(), err) == 0)
                << run.err;
        else
            EXPECT_EQ(run.err, err);
        if (c.status == 0) {
            EXPECT_EQ(ReadAll(scratch.In("picture.png")), picture);
            EXPECT_EQ(scratch.Listing(), (Names{"input.WMF", "input.dxf", "picture.png"}));
        } else {
            EXPECT_EQ(scratch.Listing(), Names{"input.dxf"});
        }
        std::error_code ignored;
        for (const std::string& name : scratch.Listing())
            fs::remove_all(scratch.Work() / name, ignored);
    }
}

} // namespace
