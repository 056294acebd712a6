// lumivex-convert run as a child process that may misbehave: killed when it overruns its time,
// with its exit status, its output, how long it took and its peak memory. The files it writes
// are checked in a folder of their own, so its output is caught beside that folder, not in it.
#pragma once

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace convert_process {

namespace fs = std::filesystem;

struct TOutcome {
    int status = -1; // the exit status; -1 when killed or not started
    bool timedOut = false;
    std::string out, err;
    double seconds = 0;
    long peakKb = 0; // the child's peak resident memory
};

inline std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// A fresh scratch folder: work/ holds the files under test; the child's output goes beside it.
class TScratch {
  public:
    TScratch() {
        std::random_device random;
        do
            root_ = fs::temp_directory_path() / ("lvx-hostile-" + std::to_string(random()));
        while (!fs::create_directory(root_));
        fs::create_directory(Work());
    }
    ~TScratch() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    TScratch(const TScratch&) = delete;
    TScratch& operator=(const TScratch&) = delete;

    fs::path Work() const { return root_ / "work"; }
    fs::path Root() const { return root_; }
    std::string In(const std::string& name) const { return (Work() / name).string(); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Work() / name, std::ios::binary) << bytes;
        return In(name);
    }
    // The names in work/, sorted: what a run left there.
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Work()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    fs::path root_;
};

// Runs the converter on arguments, killed after timeout. Standard output and error are caught in
// files of scratch's root; with errorDescriptor given, standard error goes there instead.
inline TOutcome RunConverter(const TScratch& scratch, std::vector<std::string> arguments,
                             std::chrono::seconds timeout, int errorDescriptor = -1) {
    arguments.insert(arguments.begin(), LUMIVEX_CONVERT);
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string outPath = (scratch.Root() / "out.txt").string();
    const std::string errPath = (scratch.Root() / "err.txt").string();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    if (errorDescriptor >= 0)
        posix_spawn_file_actions_adddup2(&files, errorDescriptor, 2);
    else
        posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    TOutcome outcome;
    const auto start = std::chrono::steady_clock::now();
    pid_t child;
    if (posix_spawn(&child, argv[0], &files, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        for (;;) {
            pid_t done = wait4(child, &status, WNOHANG, &usage);
            if (done == child) break;
            if (std::chrono::steady_clock::now() - start > timeout) {
                outcome.timedOut = true;
                kill(child, SIGKILL);
                wait4(child, &status, 0, &usage);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!outcome.timedOut && WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
        outcome.peakKb = usage.ru_maxrss;
    }
    posix_spawn_file_actions_destroy(&files);
    outcome.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.out = ReadAll(outPath);
    if (errorDescriptor < 0) outcome.err = ReadAll(errPath);
    return outcome;
}

} // namespace convert_process
