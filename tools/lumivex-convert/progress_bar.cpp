/*
 * Redraws a one-line frame on standard error from a second thread, while the calling thread
 * starts, interrupts and stops it. lock_ covers both the drawing and stopping_, so a message
 * written through Interrupt cannot mix with a frame. Start ends an earlier run before it sets up
 * the next, and the destructor ends the last one.
 */
#include "tools/lumivex-convert/progress_bar.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int ErrorOutput = 2;
constexpr auto RedrawInterval = std::chrono::milliseconds(200);

void WriteAll(const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t written = ::write(ErrorOutput, p, left);
        if (written <= 0) return; // a terminal gone away: the bar does not matter then
        p += written;
        left -= std::size_t(written);
    }
}

// 0 when stat fails or the path is no regular file, which Start takes as too small for a bar.
std::uint64_t SizeOf(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? std::uint64_t(info.st_size)
                                                                     : 0;
}

} // namespace

TProgressBar::~TProgressBar() {
    Stop();
}

void TProgressBar::Start(const std::string& path) {
    Stop();
    size_ = SizeOf(path);
    if (!::isatty(ErrorOutput) || size_ <= ProgressMinimumBytes) return;
    file_ = std::make_unique<TFileProgress>(path);
    started_ = std::chrono::steady_clock::now();
    done_ = 0;
    stopping_ = false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        Draw(); // at once: a fast run may end before the first redraw
    }
    thread_ = std::thread([this] { Follow(); });
}

void TProgressBar::Follow() {
    std::unique_lock<std::mutex> hold(lock_);
    // The wait gives lock_ up, so Interrupt and Stop can get in between frames. A timeout yields
    // false and draws; stopping_ yields true and ends the loop.
    while (!wake_.wait_for(hold, RedrawInterval, [this] { return stopping_; })) {
        std::uint64_t offset;
        if (file_->Offset(offset)) done_ = offset;
        Draw();
    }
}

void TProgressBar::Draw() {
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started_;
    std::string frame = ProgressFrame(done_, size_, elapsed.count());
    // Padded over a longer frame drawn before, so that none of it is left showing.
    std::string padded = frame;
    // A frame of 40 characters after one of 43 gets 3 spaces; the width kept is then 40, as those
    // 3 cells are already blank.
    if (padded.size() < shownWidth_) padded.append(shownWidth_ - padded.size(), ' ');
    WriteAll("\r" + padded);
    shownWidth_ = frame.size();
}

void TProgressBar::Clear() {
    if (shownWidth_ == 0) return;
    WriteAll("\r" + std::string(shownWidth_, ' ') + "\r");
    shownWidth_ = 0;
}

void TProgressBar::Interrupt(const std::function<void()>& write) {
    std::lock_guard<std::mutex> hold(lock_);
    bool shown = shownWidth_ != 0;
    Clear();
    write();
    if (shown) Draw(); // on the line after the message
}

void TProgressBar::Stop() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
        Clear();
    }
    wake_.notify_all();
    // Joined with lock_ released, because Follow must take it again to see stopping_ and leave.
    // file_ goes last, since Follow reads through it.
    if (thread_.joinable()) thread_.join();
    file_.reset();
}
