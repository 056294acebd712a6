// Opening a metafile file and reading its records.
#include "platform/gdi/metafile_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::gdi {
namespace {

// Records are read through a buffer of this size; only a record's parameters up to the largest
// block that we decode (a polygon of 65535 points) are kept, the rest is skipped unread.
constexpr std::size_t ReadBufferBytes = 64 * 1024;
constexpr std::size_t KeptParamBytes = wmf::MaxPolyParamBytes;

// Fills the whole block or fails: short reads are continued, and reaching the end of the file
// early counts as failure. pread leaves the descriptor's own position alone, so readers sharing
// one descriptor don't disturb each other.
bool ReadAt(int fd, std::uint64_t offset, std::uint8_t* out, std::size_t bytes) {
    while (bytes > 0) {
        ssize_t n = ::pread(fd, out, bytes, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        out += n;
        offset += std::uint64_t(n);
        bytes -= std::size_t(n);
    }
    return true;
}

// Returns false so that a check can record its reason and leave in one statement; a null why drops
// the reason.
bool Refuse(std::string* why, const char* reason) {
    if (why) *why = reason;
    return false;
}

bool CheckHeader(const wmf::Header& h, std::uint64_t bytesFromHeader, std::string* why) {
    if (h.type != wmf::MemoryMetafileType && h.type != wmf::DiskMetafileType)
        return Refuse(why, "bad metafile type");
    if (h.headerWords != wmf::HeaderWords) return Refuse(why, "bad header size");
    if (h.version != wmf::Version100 && h.version != wmf::Version300)
        return Refuse(why, "bad version");
    // Must precede the check of maxRecordWords, whose unsigned subtraction would wrap for a
    // smaller size.
    if (h.sizeWords < wmf::HeaderWords) return Refuse(why, "size smaller than the header");
    if (std::uint64_t(h.sizeWords) * wmf::WordBytes > bytesFromHeader)
        return Refuse(why, "size larger than the file");
    if (h.maxRecordWords > h.sizeWords - wmf::HeaderWords)
        return Refuse(why, "largest record larger than the file");
    return true;
}

// Opens for reading without blocking on a FIFO and without following into a directory.
int OpenRegularFile(const char* path, std::uint64_t& size, std::string* why) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        Refuse(why, "cannot open the file");
        return -1;
    }
    struct stat st {};
    // Asks about the open descriptor rather than the path, so the answer holds for the file that
    // will be read. A directory can be opened read-only and is turned away here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        Refuse(why, "not a regular file");
        return -1;
    }
    size = std::uint64_t(st.st_size);
    return fd;
}

bool ReadHeaders(MetafileFile& file, std::uint64_t size, std::string* why) {
    std::uint8_t bytes[wmf::PlaceableBytes + wmf::HeaderBytes];
    if (size < wmf::HeaderBytes) return Refuse(why, "too short for a header");
    // Only the standard header's length is read at first, since a file without a placeable header
    // may be no longer than that.
    if (!ReadAt(file.fd, 0, bytes, wmf::HeaderBytes)) return Refuse(why, "cannot read the file");
    if (wmf::Get32(bytes) == wmf::PlaceableKey) {
        if (size < sizeof bytes) return Refuse(why, "too short for a placeable header");
        if (!ReadAt(file.fd, 0, bytes, sizeof bytes)) return Refuse(why, "cannot read the file");
        file.placeable = wmf::DecodePlaceable(bytes);
        file.headerOffset = wmf::PlaceableBytes;
    }
    file.header = wmf::DecodeHeader(bytes + file.headerOffset);
    // Some writers count the placeable header in the size; the file then ends that much sooner.
    std::uint64_t fromHeader = size - file.headerOffset;
    // For example, with a placeable header of 22 bytes in a file of 122, 100 bytes remain. A size
    // of 61 words (122 bytes) doesn't fit, but 61 - 11 = 50 words does, so 50 is stored. The first
    // size test keeps the result from falling below the header's own length.
    if (file.placeable && file.header.sizeWords >= wmf::HeaderWords + wmf::PlaceableWords &&
        std::uint64_t(file.header.sizeWords) * wmf::WordBytes > fromHeader &&
        std::uint64_t(file.header.sizeWords - wmf::PlaceableWords) * wmf::WordBytes <= fromHeader)
        file.header.sizeWords -= wmf::PlaceableWords;
    return CheckHeader(file.header, fromHeader, why);
}

} // namespace

MetafileFile::~MetafileFile() {
    if (fd >= 0) ::close(fd);
}

std::unique_ptr<MetafileFile> OpenMetafileFile(const char* path, std::string* why) {
    if (!path) {
        Refuse(why, "no file name");
        return nullptr;
    }
    auto file = std::make_unique<MetafileFile>();
    std::uint64_t size = 0;
    // The descriptor goes to its owner at once, so the destructor closes it when the headers are
    // refused.
    file->fd = OpenRegularFile(path, size, why);
    if (file->fd < 0 || !ReadHeaders(*file, size, why)) return nullptr;
    return file;
}

// Keeps a reference, so the file must outlive the reader. The buffer starts out empty and the
// first read fills it.
MetafileRecordReader::MetafileRecordReader(const MetafileFile& file)
    : file_(file), position_(file.headerOffset + wmf::HeaderBytes), buffer_(ReadBufferBytes) {}

MetafileRecordReader::Step MetafileRecordReader::Fail(std::string why) {
    why_ = std::move(why);
    return Step::Malformed;
}

// Reads from position_ on, through the buffer; a block larger than the buffer goes straight in.
bool MetafileRecordReader::Read(std::uint8_t* out, std::size_t bytes) {
    while (bytes > 0) {
        if (position_ >= bufferStart_ && position_ < bufferStart_ + bufferFill_) {
            std::size_t at = std::size_t(position_ - bufferStart_);
            std::size_t n = std::min(bytes, bufferFill_ - at);
            std::memcpy(out, buffer_.data() + at, n);
            out += n;
            bytes -= n;
            position_ += n;
        } else if (bytes >= buffer_.size()) {
            // The buffer's contents stay valid, because bufferStart_ ties them to their own place
            // in the file.
            if (!ReadAt(file_.fd, position_, out, bytes)) return false;
            position_ += bytes;
            return true;
        } else {
            // Next has checked that the block ends within the data, so this can't wrap. Filling
            // stops at the data's end, leaving out whatever follows it in the file.
            std::uint64_t left = file_.DataEnd() - position_;
            std::size_t fill = std::size_t(std::min<std::uint64_t>(buffer_.size(), left));
            if (fill < bytes || !ReadAt(file_.fd, position_, buffer_.data(), fill)) return false;
            bufferStart_ = position_;
            bufferFill_ = fill;
        }
    }
    return true;
}

MetafileRecordReader::Step MetafileRecordReader::Next(MetafileRecord& record) {
    std::uint64_t end = file_.DataEnd();
    if (position_ >= end) return Step::End;
    record.offset = position_;
    if (end - position_ < wmf::RecordHeadBytes)
        return Fail("record at byte " + std::to_string(position_) + ": cut off by the end");
    std::uint8_t head[wmf::RecordHeadBytes];
    if (!Read(head, sizeof head)) return Fail("cannot read the file");
    record.sizeWords = wmf::Get32(head);
    record.function = wmf::Get16(head + 4);
    // A smaller size would wrap paramBytes below, and a size of 0 would leave position_ on the
    // same record for good.
    if (record.sizeWords < wmf::RecordHeadWords)
        return Fail("record at byte " + std::to_string(record.offset) + ": size " +
                    std::to_string(record.sizeWords) + " words");
    std::uint64_t bytes = std::uint64_t(record.sizeWords) * wmf::WordBytes;
    if (bytes > end - record.offset)
        return Fail("record at byte " + std::to_string(record.offset) + ": size " +
                    std::to_string(record.sizeWords) + " words reaches past the end");
    // A record of 5 words takes 10 bytes; less the 6 of its head, 4 bytes of parameters remain.
    record.paramBytes = bytes - wmf::RecordHeadBytes;
    std::size_t kept = std::size_t(std::min<std::uint64_t>(record.paramBytes, KeptParamBytes));
    params_.resize(kept);
    if (!Read(params_.data(), kept)) return Fail("cannot read the file");
    // Steps over parameters that were not kept. If the next record already lies in the buffer, it
    // is taken from there.
    position_ = record.offset + bytes;
    // Points into params_, which the next call overwrites and may reallocate; callers must copy
    // what they need for longer.
    record.params = std::span<const std::uint8_t>(params_.data(), kept);
    return Step::Record;
}

} // namespace platform::gdi
