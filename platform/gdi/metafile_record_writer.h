// Writing metafile records to a file through a large buffer, keeping the figures that the header
// needs: the size of the whole metafile and of its largest record.
//
// A metafile longer than one buffer is written behind the recording, by a writer thread of the
// writer's own started at the first full buffer. The buffer is then a ring: the recording hands
// each quarter over as it fills it and goes on into space the thread has written out, so memory
// stays at the one buffer. With platform::HelperThreadsAllowed() false every write is made where
// the buffer fills, as a small metafile's always is.
#pragma once

#include "platform/gdi/metafile_format.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform::gdi {

class MetafileRecordWriter {
  public:
    // Writes to fd from its start: the prefix (a placeable header, which the header's sizes do
    // not count), then room for the header, kept until Finish.
    explicit MetafileRecordWriter(int fd, std::span<const std::uint8_t> prefix = {});
    // Stops the writer thread, if any, without writing what it was still given.
    ~MetafileRecordWriter();
    MetafileRecordWriter(const MetafileRecordWriter&) = delete;
    MetafileRecordWriter& operator=(const MetafileRecordWriter&) = delete;

    // Appends the head of a record with paramBytes (even) bytes of parameters and returns where
    // the caller writes them, or null once the writer has failed.
    std::uint8_t* Begin(std::uint16_t function, std::size_t paramBytes) {
        // Inline for the usual record, a few bytes that fit the buffer: one a drawing call.
        const std::size_t bytes = wmf::RecordHeadBytes + paramBytes;
        const std::uint64_t words = bytes / wmf::WordBytes;
        if (failed_ || fill_ + bytes > limit_ || sizeWords_ + words > MaxSizeWords)
            return BeginAfterChecks(function, paramBytes);
        return Append(function, bytes);
    }
    // Appends EOF, writes out what is buffered (waiting for the writer thread), then the header,
    // and flushes the file to disk. False when any write failed on the way.
    bool Finish(std::uint16_t objects);
    // Gives up: nothing more is written and Finish fails.
    void Fail() { failed_ = true; }

    bool failed() const { return failed_; }
    const wmf::Header& header() const { return header_; }

  private:
    static constexpr std::uint64_t MaxSizeWords = 0xFFFFFFFF; // the header counts in 32 bits

    std::uint8_t* BeginAfterChecks(std::uint16_t function, std::size_t paramBytes);
    std::uint8_t* Append(std::uint16_t function, std::size_t bytes) {
        std::uint8_t* p = buffer_.data() + fill_;
        const auto words = std::uint32_t(bytes / wmf::WordBytes);
        wmf::Put32(p, words);
        wmf::Put16(p + 4, function);
        fill_ += bytes;
        sizeWords_ += words;
        if (words > header_.maxRecordWords) header_.maxRecordWords = words;
        return p + wmf::RecordHeadBytes;
    }
    // Writes out the buffer, or hands the rest of it to the writer thread (started here when the
    // buffer is full and threads are allowed) and begins it again.
    void Flush(bool last);
    // With the writer thread: hands over what is recorded and waits until the buffer up to end
    // (and the rest of its quarter) is written out.
    void MakeRoom(std::size_t end);
    // Waits for the writer thread to write all it was given; false when a write of it failed.
    bool DrainBehind();

    class Behind;

    int fd_;
    std::vector<std::uint8_t> buffer_;
    std::size_t fill_ = 0;
    std::size_t limit_;      // where the recording may write to without MakeRoom
    std::size_t handed_ = 0; // what the writer thread was given of the buffer
    std::size_t headerAt_ = 0;
    std::uint64_t sizeWords_ = wmf::HeaderWords;
    wmf::Header header_;
    bool failed_ = false;
    std::unique_ptr<Behind> behind_;
};

} // namespace platform::gdi
