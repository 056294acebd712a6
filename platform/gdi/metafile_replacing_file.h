// A file written under a temporary name beside its final name and then moved over that name in
// one step, so that the name shows either the earlier file or the finished new one, never a
// half-written one.
#pragma once

#include <memory>
#include <string>

namespace platform::gdi {

class ReplacingFile {
  public:
    // Creates the temporary file in the directory of finalPath, with the permissions a newly
    // created file gets (0666 less the umask). Null when it cannot be created.
    static std::unique_ptr<ReplacingFile> Create(const char* finalPath);

    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    // Removes the temporary file unless it was moved into place.
    ~ReplacingFile();

    int fd() const { return fd_; }
    // Moves the file over its final name. The descriptor stays open and valid either way.
    bool Commit();
    // Hands the open descriptor over to the caller.
    int ReleaseFd();

  private:
    ReplacingFile(int dirFd, int fd, std::string tempName, std::string finalName);

    int dirFd_;
    int fd_;
    std::string tempName_; // both names are relative to dirFd_
    std::string finalName_;
    bool committed_ = false;
};

} // namespace platform::gdi
