// The progress bar of a long conversion: how much of the DXF has been read, of how much, and how
// fast, redrawn in place on standard error a few times a second. Shown only when standard error
// is a terminal and the file is large enough for the wait to be felt; never in a pipe or a log.
#pragma once

#include "tools/lumivex-convert/file_progress.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// Files up to this size are read too quickly for a bar to help.
constexpr std::uint64_t ProgressMinimumBytes = 4'000'000;

class TProgressBar {
  public:
    TProgressBar() = default;
    ~TProgressBar();
    TProgressBar(const TProgressBar&) = delete;
    TProgressBar& operator=(const TProgressBar&) = delete;

    // Starts following the reading of path, when standard error is a terminal and the file is
    // larger than ProgressMinimumBytes; does nothing otherwise.
    void Start(const std::string& path);
    // Clears the bar while write puts a line of its own on standard error, then draws it again
    // below that line.
    void Interrupt(const std::function<void()>& write);
    // Clears the bar for good.
    void Stop();

  private:
    void Follow();
    void Draw();
    void Clear();

    std::mutex lock_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
    std::unique_ptr<TFileProgress> file_;
    std::uint64_t size_ = 0;
    std::chrono::steady_clock::time_point started_;
    std::uint64_t done_ = 0;
    std::size_t shownWidth_ = 0; // characters of the frame on the terminal; 0 when none is
};
