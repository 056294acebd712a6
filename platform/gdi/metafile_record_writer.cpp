// Buffered record writing: one system call per megabyte, not one per record, made behind the
// recording on a thread of its own once the metafile outgrows a buffer.
#include "platform/gdi/metafile_record_writer.h"

#include "platform/gdi/metafile_replacing_file.h"
#include "platform/kernel/handoff_queue.h"

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <optional>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace platform::gdi {
namespace {

// Far above the largest record we write (a polygon of 65535 points, 256 KB).
constexpr std::size_t WriteBufferBytes = 1 << 20;
// What the recording hands to the writer thread at a time, and waits for to be written before it
// records over it again: a quarter of the buffer, so that the thread is given work long before
// the recording needs the space back.
constexpr std::size_t PieceBytes = WriteBufferBytes / 4;
// At most every piece of two rounds of the buffer is on its way, and as many written.
constexpr std::size_t PiecesOnTheWay = 16;
// How much the writer thread writes before it starts the disk on it: the final fsync then has
// little left to write, and the file's pages are not all dirty at once.
constexpr off_t WritebackBytes = off_t(4) << 20;

// The buffer of the last writer, for the next one: a megabyte is not cleared for every recording.
std::vector<std::uint8_t> SpareBuffer;

std::vector<std::uint8_t> TakeBuffer() {
    if (SpareBuffer.size() == WriteBufferBytes) return std::move(SpareBuffer);
    return std::vector<std::uint8_t>(WriteBufferBytes);
}

} // namespace

// The writer thread, and the two queues between it and the recording: pieces of the buffer to
// write, and back how far the file is written (as a count of bytes since its start). The thread
// reads only what it was handed and the recording writes only where the thread is done, both
// told through the queues. Once a write fails the thread writes nothing more (but still reports
// each piece done) and says so through failed(); the recording sees that at its next full
// buffer, or at the end.
class MetafileRecordWriter::Behind {
  public:
    // Throws std::system_error when no thread can be started.
    Behind(int fd, const std::uint8_t* buffer)
        : buffer_(buffer), pieces_(PiecesOnTheWay), written_(PiecesOnTheWay) {
        thread_ = std::thread([this, fd] { Run(fd); });
    }
    ~Behind() { Stop(); }
    Behind(const Behind&) = delete;
    Behind& operator=(const Behind&) = delete;

    bool failed() const { return failed_.load(std::memory_order_acquire); }

    // Gives bytes of the buffer from at to be written.
    void Hand(std::size_t at, std::size_t bytes) {
        if (bytes == 0) return;
        pieces_.Push(Piece{at, bytes});
    }
    // The buffer begins again after its first bytes.
    void NextRound(std::size_t bytes) {
        lastRoundStart_ = roundStart_;
        lastRoundBytes_ = bytes;
        roundStart_ += bytes;
    }
    // Waits until what the last round put below end in the buffer is written out.
    void WaitUntilWritten(std::size_t end) {
        const std::uint64_t needed = lastRoundStart_ + std::min(end, lastRoundBytes_);
        while (writtenEnd_ < needed) {
            std::optional<std::uint64_t> written = written_.Pop();
            if (!written) return;
            writtenEnd_ = *written;
        }
    }
    // After the last Hand: waits until all is written; false when a write failed.
    bool Drain() {
        pieces_.Finish();
        written_.Close(); // nobody waits for it any more
        thread_.join();
        return !failed();
    }
    // Ends the thread without writing what waits for it.
    void Stop() {
        if (!thread_.joinable()) return;
        pieces_.Close();
        written_.Close();
        thread_.join();
    }

  private:
    struct Piece {
        std::size_t at;
        std::size_t bytes;
    };

    void Run(int fd) {
        std::uint64_t end = 0;
        off_t started = 0; // the file is written from its start
        while (std::optional<Piece> piece = pieces_.Pop()) {
            end += piece->bytes;
            if (!failed_.load(std::memory_order_relaxed)) {
                if (!WriteAll(fd, buffer_ + piece->at, piece->bytes)) {
                    failed_.store(true, std::memory_order_release);
                } else if (off_t(end) - started >= WritebackBytes) {
                    // A hint only: without a wait it takes no error from the fsync, which
                    // reports any failed writeback of the file.
                    ::sync_file_range(fd, started, off_t(end) - started, SYNC_FILE_RANGE_WRITE);
                    started = off_t(end);
                }
            }
            written_.Push(end);
        }
    }

    const std::uint8_t* buffer_;
    HandoffQueue<Piece> pieces_;
    HandoffQueue<std::uint64_t> written_;
    std::atomic<bool> failed_{false};
    std::thread thread_;
    // The recording's side, in bytes of the file: where the buffer's round began, and the last.
    std::uint64_t roundStart_ = 0;
    std::uint64_t lastRoundStart_ = 0;
    std::size_t lastRoundBytes_ = 0;
    std::uint64_t writtenEnd_ = 0;
};

MetafileRecordWriter::MetafileRecordWriter(int fd, std::span<const std::uint8_t> prefix)
    : fd_(fd), buffer_(TakeBuffer()), fill_(prefix.size() + wmf::HeaderBytes),
      limit_(buffer_.size()), headerAt_(prefix.size()) {
    std::copy(prefix.begin(), prefix.end(), buffer_.begin());
    // Written out before the header takes its place: zeros, as in a fresh buffer.
    std::fill_n(buffer_.begin() + std::ptrdiff_t(headerAt_), wmf::HeaderBytes, std::uint8_t(0));
}

MetafileRecordWriter::~MetafileRecordWriter() {
    behind_.reset(); // before the buffer that it reads goes
    if (SpareBuffer.empty()) SpareBuffer = std::move(buffer_);
}

// What Begin leaves out of line: a writer that failed, a record that no metafile can hold, and
// a buffer to be written out first.
std::uint8_t* MetafileRecordWriter::BeginAfterChecks(std::uint16_t function,
                                                     std::size_t paramBytes) {
    if (failed_) return nullptr;
    std::size_t bytes = wmf::RecordHeadBytes + paramBytes;
    std::uint64_t words = bytes / wmf::WordBytes;
    if (bytes > buffer_.size() || sizeWords_ + words > MaxSizeWords) {
        failed_ = true; // a metafile cannot hold it
        return nullptr;
    }
    if (fill_ + bytes > buffer_.size()) Flush(false);
    if (failed_) return nullptr;
    if (fill_ + bytes > limit_) MakeRoom(fill_ + bytes);
    return Append(function, bytes);
}

void MetafileRecordWriter::Flush(bool last) {
    const std::size_t bytes = fill_;
    fill_ = 0;
    // A failed write behind is as one failed here: nothing more is written.
    if (behind_ && behind_->failed()) failed_ = true;
    if (failed_) return;
    // Counted here, where the buffer fills, so that an injected fault strikes the same write,
    // and is known at the same record, as without the thread.
    if (!TakeWriteTurn()) {
        failed_ = true;
        return;
    }
    if (!behind_ && !last && HelperThreadsAllowed()) {
        try {
            behind_ = std::make_unique<Behind>(fd_, buffer_.data());
        } catch (const std::system_error&) {
            // no thread to be had: written here, as with threads not allowed
        }
    }
    if (!behind_) {
        if (!WriteAll(fd_, buffer_.data(), bytes)) failed_ = true;
        return;
    }
    behind_->Hand(handed_, bytes - handed_);
    behind_->NextRound(bytes);
    handed_ = 0;
    limit_ = 0; // none of the buffer is known to be written out yet
}

void MetafileRecordWriter::MakeRoom(std::size_t end) {
    behind_->Hand(handed_, fill_ - handed_);
    handed_ = fill_;
    limit_ = std::min((end + PieceBytes - 1) / PieceBytes * PieceBytes, buffer_.size());
    behind_->WaitUntilWritten(limit_);
}

bool MetafileRecordWriter::DrainBehind() {
    if (failed_) {
        behind_.reset(); // what waits is not written: the file is given up
        return false;
    }
    const bool written = behind_->Drain();
    behind_.reset();
    return written;
}

bool MetafileRecordWriter::Finish(std::uint16_t objects) {
    Begin(wmf::META_EOF, 0);
    Flush(true);
    if (behind_ && !DrainBehind()) failed_ = true;
    if (failed_) return false;
    header_.sizeWords = std::uint32_t(sizeWords_);
    header_.objects = objects;
    std::uint8_t bytes[wmf::HeaderBytes];
    wmf::EncodeHeader(header_, bytes);
    off_t at = off_t(headerAt_);
    // The data must be on disk before the file takes the final name, or a crash could leave an
    // empty file there. The fuzz build's files are scratch, in memory, and lost with the run.
    bool written = WriteFully(fd_, bytes, sizeof bytes, &at);
#ifndef LUMIVEX_FUZZ_NO_FLUSH
    written = written && ::fsync(fd_) == 0;
#endif
    if (!written) failed_ = true;
    return !failed_;
}

} // namespace platform::gdi
