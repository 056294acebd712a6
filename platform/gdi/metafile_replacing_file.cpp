// The temporary file beside the final name, and its atomic move into place.
#include "platform/gdi/metafile_replacing_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace platform::gdi {
namespace {

constexpr mode_t NewFileMode = 0666; // the kernel takes the umask off
constexpr int CreateAttempts = 16;
constexpr std::size_t NameKeptInTemp = 64; // of the final name, so long names still fit
constexpr int SuffixLength = 8;

std::string RandomSuffix() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 engine{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    std::string s;
    for (int i = 0; i < SuffixLength; ++i)
        s += letters[pick(engine)];
    return s;
}

// Splits a path into its directory (opened by the caller) and its last component.
bool SplitPath(const char* path, std::string& dir, std::string& name) {
    const char* slash = std::strrchr(path, '/');
    if (!slash) {
        dir = ".";
        name = path;
    } else {
        dir = slash == path ? std::string("/") : std::string(path, slash);
        name = slash + 1;
    }
    return !name.empty() && name != "." && name != "..";
}

} // namespace

std::unique_ptr<ReplacingFile> ReplacingFile::Create(const char* finalPath) {
    std::string dir, name;
    if (!finalPath || !SplitPath(finalPath, dir, name)) return nullptr;
    // Holding the directory keeps the names valid when the current directory changes.
    int dirFd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return nullptr;
    for (int attempt = 0; attempt < CreateAttempts; ++attempt) {
        // Appended piece by piece: "." + std::string trips a false overlap warning of GCC 12.
        std::string temp = ".";
        temp.append(name, 0, NameKeptInTemp).append(".").append(RandomSuffix()).append(".tmp");
        int fd = ::openat(dirFd, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, NewFileMode);
        if (fd >= 0)
            return std::unique_ptr<ReplacingFile>(new ReplacingFile(dirFd, fd, temp, name));
        if (errno != EEXIST) break;
    }
    ::close(dirFd);
    return nullptr;
}

ReplacingFile::ReplacingFile(int dirFd, int fd, std::string tempName, std::string finalName)
    : dirFd_(dirFd), fd_(fd), tempName_(std::move(tempName)), finalName_(std::move(finalName)) {}

ReplacingFile::~ReplacingFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlinkat(dirFd_, tempName_.c_str(), 0);
    ::close(dirFd_);
}

bool ReplacingFile::Commit() {
    if (committed_) return true;
    committed_ = ::renameat(dirFd_, tempName_.c_str(), dirFd_, finalName_.c_str()) == 0;
    return committed_;
}

int ReplacingFile::ReleaseFd() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

} // namespace platform::gdi
