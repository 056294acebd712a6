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
// The buffers of a writer with a thread: one filled, one written, one waiting between them.
constexpr std::size_t BuffersBehind = 3;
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

// The writer thread and the two queues between it and the recording: full buffers to it, the
// written ones back. Once a write fails it writes nothing more and says so through failed();
// the recording sees that at its next full buffer, or at the end.
class MetafileRecordWriter::Behind {
  public:
    // Throws std::system_error when no thread can be started.
    explicit Behind(int fd) : full_(BuffersBehind), empty_(BuffersBehind) {
        for (std::size_t i = 1; i < BuffersBehind; ++i)
            empty_.Push(std::vector<std::uint8_t>(WriteBufferBytes));
        thread_ = std::thread([this, fd] { Run(fd); });
    }
    ~Behind() { Stop(); }
    Behind(const Behind&) = delete;
    Behind& operator=(const Behind&) = delete;

    bool failed() const { return failed_.load(std::memory_order_acquire); }

    // Gives the first bytes of buffer to be written, and returns an empty buffer (waiting while
    // all are on their way) or, for the last, none.
    std::vector<std::uint8_t> Hand(std::vector<std::uint8_t> buffer, std::size_t bytes, bool last) {
        full_.Push(Piece{std::move(buffer), bytes});
        if (last) return {};
        if (std::optional<std::vector<std::uint8_t>> next = empty_.Pop()) return std::move(*next);
        return std::vector<std::uint8_t>(WriteBufferBytes);
    }
    // After the last Hand: waits until all is written; false when a write failed. One of the
    // buffers comes back in spare.
    bool Drain(std::vector<std::uint8_t>& spare) {
        full_.Finish();
        thread_.join();
        empty_.Finish();
        if (std::optional<std::vector<std::uint8_t>> buffer = empty_.Pop())
            spare = std::move(*buffer);
        return !failed();
    }
    // Ends the thread without writing what waits for it.
    void Stop() {
        if (!thread_.joinable()) return;
        full_.Close();
        empty_.Close();
        thread_.join();
    }

  private:
    struct Piece {
        std::vector<std::uint8_t> buffer;
        std::size_t bytes;
    };

    void Run(int fd) {
        off_t written = 0, started = 0; // the file is written from its start
        while (std::optional<Piece> piece = full_.Pop()) {
            if (!failed_.load(std::memory_order_relaxed)) {
                if (!WriteAll(fd, piece->buffer.data(), piece->bytes)) {
                    failed_.store(true, std::memory_order_release);
                } else if ((written += off_t(piece->bytes)) - started >= WritebackBytes) {
                    // A hint only: without a wait it takes no error from the fsync, which
                    // reports any failed writeback of the file.
                    ::sync_file_range(fd, started, written - started, SYNC_FILE_RANGE_WRITE);
                    started = written;
                }
            }
            empty_.Push(std::move(piece->buffer));
        }
    }

    HandoffQueue<Piece> full_;
    HandoffQueue<std::vector<std::uint8_t>> empty_;
    std::atomic<bool> failed_{false};
    std::thread thread_;
};

MetafileRecordWriter::MetafileRecordWriter(int fd, std::span<const std::uint8_t> prefix)
    : fd_(fd), buffer_(TakeBuffer()), fill_(prefix.size() + wmf::HeaderBytes),
      headerAt_(prefix.size()) {
    std::copy(prefix.begin(), prefix.end(), buffer_.begin());
    // Written out before the header takes its place: zeros, as in a fresh buffer.
    std::fill_n(buffer_.begin() + std::ptrdiff_t(headerAt_), wmf::HeaderBytes, std::uint8_t(0));
}

MetafileRecordWriter::~MetafileRecordWriter() {
    behind_.reset();
    if (SpareBuffer.empty() && buffer_.size() == WriteBufferBytes) SpareBuffer = std::move(buffer_);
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
    return Append(function, bytes);
}

void MetafileRecordWriter::Flush(bool last) {
    const std::size_t bytes = fill_;
    fill_ = 0;
    // A failed write behind is as one failed here: nothing more is written.
    if (behind_ && behind_->failed()) failed_ = true;
    if (failed_) return;
    // Counted here, where the write is asked for, so that an injected fault strikes the same
    // write, and is known at the same record, as without the thread.
    if (!TakeWriteTurn()) {
        failed_ = true;
        return;
    }
    if (!behind_ && !last && HelperThreadsAllowed()) {
        try {
            behind_ = std::make_unique<Behind>(fd_);
        } catch (const std::system_error&) {
            // no thread to be had: written here, as with threads not allowed
        }
    }
    if (behind_)
        buffer_ = behind_->Hand(std::move(buffer_), bytes, last);
    else if (!WriteAll(fd_, buffer_.data(), bytes))
        failed_ = true;
}

bool MetafileRecordWriter::DrainBehind() {
    if (failed_) {
        behind_.reset(); // what waits is not written: the file is given up
        return false;
    }
    const bool written = behind_->Drain(buffer_);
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
    // empty file there.
    if (!WriteFully(fd_, bytes, sizeof bytes, &at) || ::fsync(fd_) != 0) failed_ = true;
    return !failed_;
}

} // namespace platform::gdi
