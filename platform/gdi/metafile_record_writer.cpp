// Buffered record writing: one system call per megabyte, not one per record.
#include "platform/gdi/metafile_record_writer.h"

#include "platform/gdi/metafile_replacing_file.h"

#include <algorithm>
#include <unistd.h>

namespace platform::gdi {
namespace {

// Far above the largest record we write (a polygon of 65535 points, 256 KB).
constexpr std::size_t WriteBufferBytes = 1 << 20;

// The buffer of the last writer, for the next one: a megabyte is not cleared for every recording.
std::vector<std::uint8_t> SpareBuffer;

std::vector<std::uint8_t> TakeBuffer() {
    if (SpareBuffer.size() == WriteBufferBytes) return std::move(SpareBuffer);
    return std::vector<std::uint8_t>(WriteBufferBytes);
}

} // namespace

MetafileRecordWriter::MetafileRecordWriter(int fd, std::span<const std::uint8_t> prefix)
    : fd_(fd), buffer_(TakeBuffer()), fill_(prefix.size() + wmf::HeaderBytes),
      headerAt_(prefix.size()) {
    std::copy(prefix.begin(), prefix.end(), buffer_.begin());
    // Written out before the header takes its place: zeros, as in a fresh buffer.
    std::fill_n(buffer_.begin() + std::ptrdiff_t(headerAt_), wmf::HeaderBytes, std::uint8_t(0));
}

MetafileRecordWriter::~MetafileRecordWriter() {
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
    if (fill_ + bytes > buffer_.size()) Flush();
    if (failed_) return nullptr;
    return Append(function, bytes);
}

void MetafileRecordWriter::Flush() {
    if (!failed_ && !WriteFully(fd_, buffer_.data(), fill_)) failed_ = true;
    fill_ = 0;
}

bool MetafileRecordWriter::Finish(std::uint16_t objects) {
    Begin(wmf::META_EOF, 0);
    Flush();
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
