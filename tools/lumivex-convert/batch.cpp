/*
 * Runs the conversion of one or many input files. PlanConversions makes a separate set of options
 * for each file and refuses a batch in which two inputs would write the same output. A single file
 * is converted in this process; otherwise RunChildren forks a child for each file, up to a limit
 * at a time, and collects their messages and exit statuses. The signal handler shares stopSignal
 * and the table of running children with that loop, which starts no further files once a stop is
 * asked for.
 */
#include "tools/lumivex-convert/batch.h"

#include "platform/headless/headless.h"
#include "tools/lumivex-convert/conversion.h"
#include "tools/lumivex-convert/world_file.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The signal that asked the batch to stop, 0 while none has.
volatile std::sig_atomic_t stopSignal = 0;
// The children running, for the handler to pass a signal on.
constexpr int MaxChildren = MaxJobs;
// Entry i belongs to slot i of the children in RunChildren; 0 means there is nobody to signal.
volatile pid_t running[MaxChildren] = {};

// A signal sent by another process goes on to the children; one from the terminal reached them
// already, as they are in its process group.
void StopBatch(int signal, siginfo_t* info, void*) {
    stopSignal = signal;
    // A positive si_code marks a signal raised by the kernel, as for a key pressed in the
    // terminal; one sent with kill has 0 or less.
    if (info && info->si_code > 0) return;
    for (int i = 0; i < MaxChildren; ++i)
        if (running[i] > 0) kill(running[i], signal);
}

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_sigaction = StopBatch;
    // SA_SIGINFO selects the handler with three arguments. SA_RESTART is left out, so a signal
    // interrupts waitpid and the loop in RunChildren gets to see stopSignal.
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (int signal : StopSignals)
        sigaction(signal, &action, nullptr);
}

// The child keeps nothing of the parent's handlers.
void DefaultStopSignals() {
    for (int signal : StopSignals)
        std::signal(signal, SIG_DFL);
}

// Orders the statuses by severity, independent of their numeric values. One that is not listed
// ranks worst of all.
int Rank(int status) {
    switch (status) {
    case ConvertOk:
        return 0;
    case ConvertNotOverwritten:
        return 1;
    case ConvertInvalidStructure:
        return 2;
    case ConvertMemoryOverflow:
        return 3;
    case ConvertFailed:
        return 4;
    default:
        return 5;
    }
}

std::string Base(const std::string& input) {
    // Drops only the last extension: "plan.v2.dxf" gives "plan.v2".
    return fs::path(input).stem().string();
}

// The names each output takes for the inputs, with the option that names it.
struct TOutputNames {
    std::string option;
    std::vector<std::string> names;
};

// The file a DXF command records its metafile into: the name cut at its first dot, ".WMF".
std::string MetafileOf(const std::string& input) {
    std::error_code error;
    fs::path path = fs::absolute(input, error).lexically_normal();
    // Unlike Base, this cuts at the first dot, so "plan.v1.dxf" and "plan.v2.dxf" in one folder
    // both give "plan.WMF", which Distinct then reports.
    std::string name = path.filename().string();
    return (path.parent_path() / (name.substr(0, name.find('.')) + ".WMF")).string();
}

bool Distinct(const TOutputNames& outputs, const std::vector<std::string>& inputs,
              std::string& error) {
    std::map<std::string, std::size_t> seen;
    for (std::size_t i = 0; i < outputs.names.size(); ++i) {
        // An empty name means this output was not asked for, so it cannot clash.
        if (outputs.names[i].empty()) continue;
        std::error_code ignored;
        // Compared as normalized absolute paths, so "out/./a.png" and "out/a.png" count as the
        // same file.
        std::string key = fs::absolute(outputs.names[i], ignored).lexically_normal().string();
        // emplace keeps the first entry, so at->second is the index of the input that claimed the
        // name earlier.
        auto [at, added] = seen.emplace(key, i);
        if (added) continue;
        error = inputs[at->second] + " and " + inputs[i] + " would both write " + outputs.names[i] +
                " (" + outputs.option + ")";
        // The metafile's name comes from the input and not from an option's value, so this advice
        // would not help there.
        if (outputs.option != "--wmf") error += ": name it with %n or a folder";
        return false;
    }
    return true;
}

// Runs one conversion in a child, its standard error into a file of its own; 0 when it could
// not start.
pid_t StartChild(const TConvertOptions& options, std::FILE* errors) {
    std::fflush(nullptr); // nothing buffered is written twice
    pid_t child = fork();
    // The parent returns here; everything below runs in the child, which ends at _exit and never
    // returns to the caller.
    if (child != 0) return child < 0 ? 0 : child;
    DefaultStopSignals();
    dup2(fileno(errors), STDERR_FILENO);
    platform::headless::Install();
    int status = RunConversion(options);
    // _exit does not flush stdio buffers, so this must come first or the last messages would be
    // lost.
    std::fflush(nullptr);
    _exit(status);
}

// What the child wrote to standard error, each line headed by its file's name.
void PassOnErrors(const std::string& file, std::FILE* errors) {
    // The child wrote through a descriptor that shares its file position with this stream, so
    // reading has to go back to the start.
    std::rewind(errors);
    std::string line;
    for (int c; (c = std::fgetc(errors)) != EOF;) {
        line += char(c);
        if (c != '\n') continue;
        std::fprintf(stderr, "%s: %s", file.c_str(), line.c_str());
        line.clear();
    }
    // A last line without a newline is passed on too, and gets one so that the next message starts
    // on its own line.
    if (!line.empty()) std::fprintf(stderr, "%s: %s\n", file.c_str(), line.c_str());
}

// One slot of the batch. A pid of 0 marks it free, file is an index into the plan, and errors is
// open from the start of the child until its output has been passed on.
struct TChild {
    pid_t pid = 0;
    std::size_t file = 0;
    std::FILE* errors = nullptr;
};

// A child that did not exit by itself has no status of its own, so its end is reported and counted
// as ConvertFailed.
int StatusOfChild(int waitStatus, const std::string& file) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    std::fprintf(stderr, "lumivex-convert: %s: ended by signal %d\n", file.c_str(),
                 WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0);
    return ConvertFailed;
}

int RunChildren(const std::vector<TConvertOptions>& plan, int jobs) {
    CatchStopSignals();
    // The size is capped at MaxChildren so that each slot has an entry in running. The vector is
    // not resized later, so references to its elements stay valid.
    std::vector<TChild> children(std::size_t(std::min(jobs, MaxChildren)));
    int worst = ConvertOk;
    std::size_t next = 0, active = 0;
    auto finish = [&](TChild& child, int waitStatus) {
        const std::string& file = plan[child.file].File;
        PassOnErrors(file, child.errors);
        std::fclose(child.errors);
        int status = StatusOfChild(waitStatus, file);
        if (status != ConvertOk)
            std::fprintf(stderr, "lumivex-convert: %s: exit status %d\n", file.c_str(), status);
        worst = WorseStatus(worst, status);
        // The child's distance from the first element is its slot number, the index it was entered
        // under.
        running[&child - children.data()] = 0;
        child = {};
        --active;
    };
    for (;;) {
        // Fills the free slots with the next files. After a stop signal nothing new starts, but
        // the loop goes on waiting for the children already running.
        for (std::size_t slot = 0; slot < children.size() && next < plan.size() && !stopSignal;
             ++slot) {
            if (children[slot].pid) continue;
            TChild& child = children[slot];
            child.file = next++;
            child.errors = std::tmpfile();
            child.pid = child.errors ? StartChild(plan[child.file], child.errors) : 0;
            if (!child.pid) {
                std::fprintf(stderr, "lumivex-convert: %s: cannot start its conversion\n",
                             plan[child.file].File.c_str());
                if (child.errors) std::fclose(child.errors);
                // The file counts as failed and is not tried again, since next has already moved
                // past it. The slot becomes free.
                child = {};
                worst = WorseStatus(worst, ConvertFailed);
                continue;
            }
            running[slot] = child.pid;
            ++active;
        }
        if (active == 0) break;
        int waitStatus = 0;
        pid_t done = waitpid(-1, &waitStatus, 0);
        if (done < 0) {
            // A caught signal ended the wait, not a child. Going round again lets the loop above
            // test stopSignal.
            if (errno == EINTR) continue;
            break;
        }
        for (TChild& child : children)
            if (child.pid == done) finish(child, waitStatus);
    }
    if (stopSignal) {
        // Files from next onward were never started, so no child has reported on them.
        for (std::size_t i = next; i < plan.size(); ++i)
            std::fprintf(stderr, "lumivex-convert: %s: not converted, the batch was stopped\n",
                         plan[i].File.c_str());
        // Ended as the signal ends a program, so that a calling script stops too.
        std::signal(stopSignal, SIG_DFL);
        std::raise(stopSignal);
    }
    return worst;
}

} // namespace

// With input "plans/house.dxf" and extension ".png", the folder "out/" gives "out/house.png", and
// the pattern "%d/%n-small.png" gives "plans/house-small.png". A folder is recognized by its
// trailing slash even if it does not exist yet.
std::string OutputName(const std::string& value, const std::string& input,
                       const std::string& extension) {
    std::error_code error;
    if (value.ends_with('/') || fs::is_directory(value, error))
        return (fs::path(value) / (Base(input) + extension)).string();
    std::string name;
    for (std::size_t i = 0; i < value.size(); ++i) {
        char next = i + 1 < value.size() ? value[i + 1] : '\0';
        // A percent sign before another character, or at the very end, is kept as it is: "100%"
        // stays "100%".
        if (value[i] != '%' || (next != 'n' && next != 'd' && next != '%')) {
            name += value[i];
            continue;
        }
        if (next == 'n') {
            name += Base(input);
        } else if (next == 'd') {
            std::string folder = fs::path(input).parent_path().string();
            // Without the dot, "%d/%n.png" would turn "house.dxf" into "/house.png", in the root
            // folder.
            name += folder.empty() ? "." : folder;
        } else {
            name += '%';
        }
        // Skips the letter after the percent sign, which has been used up.
        ++i;
    }
    return name;
}

// Works out the names before anything is converted, so a clash stops the batch with no output
// written. On failure error names both inputs and the output.
bool PlanConversions(const TConvertOptions& options, std::vector<TConvertOptions>& plan,
                     std::string& error) {
    plan.clear();
    TOutputNames png{"--png", {}}, svg{"--svg", {}}, world{"--world-file", {}}, wmf{"--wmf", {}};
    for (const std::string& file : options.Files) {
        TConvertOptions one = options;
        one.File = file;
        one.Files = {file};
        if (!options.PngPath.empty()) one.PngPath = OutputName(options.PngPath, file, ".png");
        if (!options.SvgPath.empty()) one.SvgPath = OutputName(options.SvgPath, file, ".svg");
        png.names.push_back(one.PngPath);
        svg.names.push_back(one.SvgPath);
        // A name is added for each file even when it is empty, because Distinct matches names to
        // inputs by index.
        world.names.push_back(options.WorldFile ? WorldFileName(one.PngPath) : "");
        wmf.names.push_back(options.Mode == TConvertMode::DxfToMetafile ? MetafileOf(file) : "");
        plan.push_back(std::move(one));
    }
    for (const TOutputNames* outputs : {&png, &svg, &world, &wmf})
        if (!Distinct(*outputs, options.Files, error)) return false;
    return true;
}

// On equal rank a is kept, so the first of two equally bad statuses stands.
int WorseStatus(int a, int b) {
    return Rank(b) > Rank(a) ? b : a;
}

int RunConversions(const TConvertOptions& options) {
    std::vector<TConvertOptions> plan;
    std::string error;
    if (!PlanConversions(options, plan, error)) {
        std::fprintf(stderr, "lumivex-convert: %s\n", error.c_str());
        return ConvertFailed;
    }
    // A single file needs no child: its messages go straight to standard error without a file name
    // in front, and the stop signals are not caught here.
    if (plan.size() == 1) {
        platform::headless::Install(); // the program's own code, on a screen without a display
        return RunConversion(plan[0]);
    }
    return RunChildren(plan, options.Jobs);
}
