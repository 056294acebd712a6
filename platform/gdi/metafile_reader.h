// Reading a metafile file: opening and checking its headers, then its records one at a time
// through a buffer of fixed size, so that a file of hundreds of megabytes costs no more memory
// than a small one.
#pragma once

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/metafile_format.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::gdi {

// A metafile file whose headers have been checked. It keeps the file open, so what it reads
// later is the file it checked, even when the name is replaced meanwhile.
struct MetafileFile {
    int fd = -1;
    std::optional<wmf::Placeable> placeable;
    std::uint64_t headerOffset = 0; // where the standard header starts
    wmf::Header header;

    MetafileFile() = default;
    MetafileFile(const MetafileFile&) = delete;
    MetafileFile& operator=(const MetafileFile&) = delete;
    ~MetafileFile();

    std::uint64_t DataEnd() const {
        return headerOffset + std::uint64_t(header.sizeWords) * wmf::WordBytes;
    }
};

// Opens and checks a metafile file: 0 for a missing or unreadable file, one too short for its
// headers, a bad type, header size or version, or sizes that do not fit the file. why, when
// given, receives the reason.
std::unique_ptr<MetafileFile> OpenMetafileFile(const char* path, std::string* why = nullptr);

// What a metafile handle holds.
struct LoadedMetafile : MetafileData {
    std::unique_ptr<MetafileFile> file;
    explicit LoadedMetafile(std::unique_ptr<MetafileFile> f) : file(std::move(f)) {}
};

// One record as read. Parameters beyond what any record we decode needs are skipped unread, so
// params may be shorter than the record; paramBytes tells the full length.
struct MetafileRecord {
    std::uint64_t offset = 0; // of the record in the file
    std::uint32_t sizeWords = 0;
    std::uint16_t function = 0;
    std::uint64_t paramBytes = 0;
    std::span<const std::uint8_t> params;
};

class MetafileRecordReader {
  public:
    explicit MetafileRecordReader(const MetafileFile& file);

    enum class Step { Record, End, Malformed };
    // Record: the next record is in record (the EOF record too: callers stop there). End: the
    // metafile's data ended. Malformed: a record that does not fit; why() tells how.
    Step Next(MetafileRecord& record);
    const std::string& why() const { return why_; }

  private:
    bool Read(std::uint8_t* out, std::size_t bytes);
    Step Fail(std::string why);

    const MetafileFile& file_;
    std::uint64_t position_;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t bufferStart_ = 0;
    std::size_t bufferFill_ = 0;
    std::vector<std::uint8_t> params_;
    std::string why_;
};

} // namespace platform::gdi
