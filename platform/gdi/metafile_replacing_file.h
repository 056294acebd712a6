// A file written beside its final name and put in its place in one step, so that the name shows
// either the earlier file or the finished new one, never a half-written one. The metafile, the SVG
// and the PNG pictures are all written this way.
//
// Where the file system allows it the file has no name until it is whole (an unnamed temporary
// file of the directory, linked in at the end): a process killed on the way leaves nothing.
// Elsewhere it is a hidden file, ".NAME.PID.RANDOM.tmp", locked by the process that writes it and
// removed when the writing is abandoned or the process is ended by SIGTERM, SIGINT or SIGHUP; one
// left by a killed process is removed by the next successful write of the same name in that
// directory, once its process is gone and nobody holds its lock.
//
// An existing file of the final name is replaced only when the user may write it by its mode
// bits (its owner's, its group's or the others', whichever apply to the user; root included, who
// otherwise could write anything) and the system agrees, and only when it is a regular file. The
// new file keeps the old one's permission bits.
//
// For tests, LUMIVEX_NO_UNNAMED_FILES in the environment makes every file take a hidden name, as
// on a file system without unnamed files.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <sys/types.h>

namespace platform::gdi {

class ReplacingFile {
  public:
    // Creates the file in the directory of finalPath, with the permissions a newly created file
    // gets (0666 less the umask) or those of the file it replaces. Null, with errno set, when it
    // cannot be created or the file in its place may not be replaced.
    static std::unique_ptr<ReplacingFile> Create(const char* finalPath);

    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    // Removes the file unless it was put in place.
    ~ReplacingFile();

    int fd() const { return fd_; }
    // Puts the file in place of its final name. The descriptor stays open and valid either way.
    bool Commit();
    // Hands the open descriptor over to the caller; call it after Commit.
    int ReleaseFd();

  private:
    ReplacingFile(int dirFd, int fd, std::string tempName, std::string finalName);

    int dirFd_;
    int fd_;
    std::string tempName_; // empty while the file has no name; relative to dirFd_
    std::string finalName_;
    int signalSlot_ = -1;
    bool committed_ = false;
};

// Writes all of data to fd (at *at when given, advancing it), retrying short writes; false, with
// errno set, on an error. Every write of a replacing file goes through here, so that tests can
// make the disk seem full: with LUMIVEX_FAIL_WRITES_FROM=N in the environment, or after
// FailWritesFrom(N), the Nth write from then on and all after it fail with ENOSPC.
bool WriteFully(int fd, const void* data, std::size_t bytes, off_t* at = nullptr);
void FailWritesFrom(long n); // 0: no write fails

// WriteFully in two halves, for a write made on another thread: TakeWriteTurn counts the write
// where the program asks for it, so that the same write fails whatever the threads do (false,
// with errno ENOSPC, when it is to fail), and WriteAll then writes, anywhere, without counting.
// Only the program's thread counts writes.
bool TakeWriteTurn();
bool WriteAll(int fd, const void* data, std::size_t bytes, off_t* at = nullptr);

// Removes the hidden files of killed writes of finalName in its directory (see above).
void RemoveStaleTemporaries(int dirFd, const std::string& finalName);

} // namespace platform::gdi
