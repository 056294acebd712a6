// Work handed from one thread to another in pieces, in order: the reader that reads a file ahead
// of the drawing and the writer that writes a metafile behind it. The queue holds at most a fixed
// number of pieces, so memory stays the same however long the input; a producer that is ahead
// waits for the consumer, and the other way round.
//
// With LUMIVEX_ONE_THREAD set (to anything but 0) in the environment, or in a build configured
// with -DLUMIVEX_ONE_THREAD=ON, the program starts no helper thread: each piece of work is done
// where it is asked for, as the results are the same either way. Tests and debugging use it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace platform {

// Whether work may go to helper threads in this process. Read once, at the first call.
bool HelperThreadsAllowed();

template <typename T>
class HandoffQueue {
  public:
    explicit HandoffQueue(std::size_t capacity) : capacity_(capacity ? capacity : 1) {}
    HandoffQueue(const HandoffQueue&) = delete;
    HandoffQueue& operator=(const HandoffQueue&) = delete;

    // Adds a piece, waiting while the queue is full. False, and the piece dropped, once the
    // queue is closed.
    bool Push(T piece) {
        std::unique_lock lock(mutex_);
        notFull_.wait(lock, [&] { return closed_ || pieces_.size() < capacity_; });
        if (closed_) return false;
        pieces_.push_back(std::move(piece));
        notEmpty_.notify_one();
        return true;
    }
    // Takes the oldest piece, waiting while there is none; nothing once the queue is empty and
    // finished, or closed.
    std::optional<T> Pop() {
        std::unique_lock lock(mutex_);
        notEmpty_.wait(lock, [&] { return closed_ || finished_ || !pieces_.empty(); });
        if (closed_ || pieces_.empty()) return std::nullopt;
        T piece = std::move(pieces_.front());
        pieces_.pop_front();
        notFull_.notify_one();
        return piece;
    }
    // The producer is done: the consumer takes what is left, then gets nothing.
    void Finish() {
        std::lock_guard lock(mutex_);
        finished_ = true;
        notEmpty_.notify_all();
    }
    // Either side gives up: both stop waiting, what is queued is dropped.
    void Close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        pieces_.clear();
        notEmpty_.notify_all();
        notFull_.notify_all();
    }

  private:
    const std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable notFull_;
    std::condition_variable notEmpty_;
    std::deque<T> pieces_;
    bool finished_ = false;
    bool closed_ = false;
};

} // namespace platform
