// The file beside the final name, and its move into place in one step.
#include "platform/gdi/metafile_replacing_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace platform::gdi {
namespace {

constexpr mode_t NewFileMode = 0666; // the kernel takes the umask off
constexpr mode_t PermissionBits = 0777;
constexpr int CreateAttempts = 16;
constexpr std::size_t NameKeptInTemp = 64; // of the final name, so long names still fit
constexpr std::size_t SuffixLength = 8;
constexpr const char* TempEnding = ".tmp";
constexpr const char SuffixLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";

std::string RandomSuffix() {
    static std::mt19937_64 engine{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof SuffixLetters - 2);
    std::string s;
    for (std::size_t i = 0; i < SuffixLength; ++i)
        s += SuffixLetters[pick(engine)];
    return s;
}

// ".NAME." : what every hidden file of the final name begins with.
std::string TempPrefix(const std::string& finalName) {
    // Appended piece by piece: "." + std::string trips a false overlap warning of GCC 12.
    std::string prefix = ".";
    prefix.append(finalName, 0, NameKeptInTemp).append(".");
    return prefix;
}

std::string TempName(const std::string& finalName) {
    return TempPrefix(finalName)
        .append(std::to_string(::getpid()))
        .append(".")
        .append(RandomSuffix())
        .append(TempEnding);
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

bool InOurGroups(gid_t gid) {
    if (gid == ::getegid()) return true;
    int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    count = ::getgroups(count, groups.data());
    for (int i = 0; i < count; ++i)
        if (groups[std::size_t(i)] == gid) return true;
    return false;
}

// Whether the file in the final name's place may be replaced: none, or a regular file that the
// mode bits let the user write (root's privilege is not taken: a file made read-only, or another
// user's, is not replaced behind its owner's back) and that the system lets the user write.
// Sets the mode that the new file takes over.
bool MayReplace(int dirFd, const std::string& name, mode_t& keptMode, bool& exists) {
    struct stat info;
    exists = ::fstatat(dirFd, name.c_str(), &info, 0) == 0;
    if (!exists) return errno == ENOENT;
    if (!S_ISREG(info.st_mode)) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    const mode_t bit = info.st_uid == ::geteuid() ? S_IWUSR
                       : InOurGroups(info.st_gid) ? S_IWGRP
                                                  : S_IWOTH;
    if (!(info.st_mode & bit) || ::faccessat(dirFd, name.c_str(), W_OK, AT_EACCESS) != 0) {
        errno = EACCES;
        return false;
    }
    keptMode = info.st_mode & PermissionBits;
    return true;
}

// The hidden names that a signal must remove, set up before they exist: a handler may only make
// calls that are safe in it, so it finds each as a directory and a name ready to unlink.
struct SignalSlot {
    std::atomic<int> dirFd{-1};
    char name[NAME_MAX + 1] = {};
};
constexpr int SignalSlots = 8;
SignalSlot signalSlots[SignalSlots];
std::atomic<bool> slotTaken[SignalSlots];
constexpr int CleanedSignals[] = {SIGTERM, SIGINT, SIGHUP};

void RemoveOnSignal(int signal) {
    const int saved = errno;
    for (SignalSlot& slot : signalSlots) {
        const int dir = slot.dirFd.load(std::memory_order_acquire);
        if (dir >= 0) ::unlinkat(dir, slot.name, 0);
    }
    errno = saved;
    // SA_RESETHAND restored the default action and SA_NODEFER leaves the signal unblocked: it
    // ends the process as it would have without us.
    ::raise(signal);
}

// Only where the signal would end the process anyway: a program's own handler or an ignored
// signal stays as it is.
void InstallSignalCleanup() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int signal : CleanedSignals) {
        struct sigaction now {};
        if (::sigaction(signal, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) continue;
        struct sigaction ours {};
        ours.sa_handler = RemoveOnSignal;
        ours.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigemptyset(&ours.sa_mask);
        ::sigaction(signal, &ours, nullptr);
    }
}

int TakeSignalSlot(int dirFd, const std::string& name) {
    InstallSignalCleanup();
    if (name.size() > NAME_MAX) return -1;
    for (int i = 0; i < SignalSlots; ++i) {
        if (slotTaken[i].exchange(true)) continue;
        std::memcpy(signalSlots[i].name, name.c_str(), name.size() + 1);
        signalSlots[i].dirFd.store(dirFd, std::memory_order_release);
        return i;
    }
    return -1; // the next successful write in the directory removes it, if it stays
}

void FreeSignalSlot(int& slot) {
    if (slot < 0) return;
    signalSlots[slot].dirFd.store(-1, std::memory_order_release);
    slotTaken[slot].store(false);
    slot = -1;
}

// Whether a hidden name is one of ours for finalName, and of a process that has ended: its pid
// is not running (another user's process of that pid would answer EPERM, and is left alone).
bool IsTempOfEndedProcess(const std::string& entry, const std::string& prefix) {
    const std::size_t ending = std::strlen(TempEnding);
    if (entry.size() <= prefix.size() + SuffixLength + ending + 1 ||
        entry.compare(0, prefix.size(), prefix) != 0 ||
        entry.compare(entry.size() - ending, ending, TempEnding) != 0)
        return false;
    const std::string middle =
        entry.substr(prefix.size(), entry.size() - prefix.size() - ending); // PID.RANDOM
    const std::size_t dot = middle.size() - SuffixLength - 1;
    if (middle[dot] != '.' || dot == 0 || dot > 10) return false;
    for (std::size_t i = 0; i < middle.size(); ++i) {
        const char c = middle[i];
        const bool ok =
            i < dot ? (c >= '0' && c <= '9') : i == dot || std::strchr(SuffixLetters, c) != nullptr;
        if (!ok || c == 0) return false;
    }
    const long pid = std::strtol(middle.c_str(), nullptr, 10);
    if (pid <= 0 || pid == long(::getpid())) return false;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// Gives the unnamed file of fd the name in dirFd. A process that may (root's CAP_DAC_READ_SEARCH)
// links the descriptor itself, without the walk through /proc; the others are refused (ENOENT),
// which is remembered, and link the descriptor's link in /proc, self. False with errno set.
bool LinkUnnamed(int fd, const std::string& self, int dirFd, const std::string& name) {
    static std::atomic<bool> descriptorRefused{false};
    if (!descriptorRefused.load(std::memory_order_relaxed)) {
        if (::linkat(fd, "", dirFd, name.c_str(), AT_EMPTY_PATH) == 0) return true;
        if (errno != ENOENT && errno != EPERM) return false;
    }
    if (::linkat(AT_FDCWD, self.c_str(), dirFd, name.c_str(), AT_SYMLINK_FOLLOW) != 0) return false;
    descriptorRefused.store(true, std::memory_order_relaxed);
    return true;
}

long failWritesFrom = -1; // -1: not yet read from the environment
long writesSeen = 0;

bool WriteFails() {
    if (failWritesFrom < 0) {
        const char* from = std::getenv("LUMIVEX_FAIL_WRITES_FROM");
        failWritesFrom = from ? std::max(0L, std::strtol(from, nullptr, 10)) : 0;
    }
    return failWritesFrom > 0 && ++writesSeen >= failWritesFrom;
}

} // namespace

bool WriteFully(int fd, const void* data, std::size_t bytes, off_t* at) {
    return TakeWriteTurn() && WriteAll(fd, data, bytes, at);
}

bool TakeWriteTurn() {
    if (!WriteFails()) return true;
    errno = ENOSPC;
    return false;
}

bool WriteAll(int fd, const void* data, std::size_t bytes, off_t* at) {
    auto p = static_cast<const std::uint8_t*>(data);
    while (bytes > 0) {
        ssize_t n = at ? ::pwrite(fd, p, bytes, *at) : ::write(fd, p, bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        p += n;
        bytes -= std::size_t(n);
        if (at) *at += n;
    }
    return true;
}

void FailWritesFrom(long n) {
    failWritesFrom = std::max(0L, n);
    writesSeen = 0;
}

void RemoveStaleTemporaries(int dirFd, const std::string& finalName) {
    const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return;
    const std::string prefix = TempPrefix(finalName);
    std::vector<std::string> stale;
    // The entries read into a buffer on the stack: every write that is put in place lists its
    // directory, and a directory stream would allocate 32 KB for it each time.
    alignas(8) char entries[8192];
    for (;;) {
        const long n = ::syscall(SYS_getdents64, listFd, entries, sizeof entries);
        if (n <= 0) break;
        for (long at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            at += entry->d_reclen;
            if (IsTempOfEndedProcess(entry->d_name, prefix)) stale.push_back(entry->d_name);
        }
    }
    ::close(listFd);
    for (const std::string& name : stale) {
        struct stat info;
        if (::fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        // A writer holds its lock as long as the file is open, in whatever process.
        int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlinkat(dirFd, name.c_str(), 0);
        ::close(fd);
    }
}

std::unique_ptr<ReplacingFile> ReplacingFile::Create(const char* finalPath) {
    std::string dir, name;
    if (!finalPath || !SplitPath(finalPath, dir, name)) {
        errno = EINVAL;
        return nullptr;
    }
    // Holding the directory keeps the names valid when the current directory changes.
    int dirFd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return nullptr;
    mode_t keptMode = 0;
    bool exists = false;
    if (!MayReplace(dirFd, name, keptMode, exists)) {
        const int why = errno;
        ::close(dirFd);
        errno = why;
        return nullptr;
    }
    std::string temp;
    // An unnamed file takes its name through /proc, which a chroot may lack (looked for once).
    static const bool procFds = ::access("/proc/self/fd", X_OK) == 0;
    const bool unnamed = !std::getenv("LUMIVEX_NO_UNNAMED_FILES") && procFds;
    int fd = unnamed ? ::openat(dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, NewFileMode) : -1;
    // Not every file system has unnamed files: then a hidden name, locked while it is written,
    // and known to the signal handler before it exists.
    int slot = -1;
    for (int attempt = 0; fd < 0 && attempt < CreateAttempts; ++attempt) {
        temp = TempName(name);
        slot = TakeSignalSlot(dirFd, temp);
        fd = ::openat(dirFd, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      NewFileMode);
        if (fd >= 0) break;
        const int why = errno;
        FreeSignalSlot(slot);
        errno = why;
        if (why != EEXIST) break;
    }
    if (fd < 0) {
        const int why = errno;
        ::close(dirFd);
        errno = why;
        return nullptr;
    }
    ::flock(fd, LOCK_EX | LOCK_NB); // a fresh file: nobody else holds it
    if (exists) ::fchmod(fd, keptMode);
    auto file = std::unique_ptr<ReplacingFile>(new ReplacingFile(dirFd, fd, temp, name));
    file->signalSlot_ = slot;
    return file;
}

ReplacingFile::ReplacingFile(int dirFd, int fd, std::string tempName, std::string finalName)
    : dirFd_(dirFd), fd_(fd), tempName_(std::move(tempName)), finalName_(std::move(finalName)) {}

ReplacingFile::~ReplacingFile() {
    FreeSignalSlot(signalSlot_);
    if (!committed_ && !tempName_.empty()) ::unlinkat(dirFd_, tempName_.c_str(), 0);
    if (fd_ >= 0) ::close(fd_);
    ::close(dirFd_);
}

bool ReplacingFile::Commit() {
    if (committed_) return true;
    mode_t keptMode = 0;
    bool exists = false;
    // The file in its place may have changed since the writing began.
    if (fd_ < 0 || !MayReplace(dirFd_, finalName_, keptMode, exists)) return false;
    if (exists) ::fchmod(fd_, keptMode);
    if (tempName_.empty()) {
        // An unnamed file takes a name through its descriptor (LinkUnnamed); straight the final
        // one when it is free, else a hidden one that then moves over the final name.
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        if (!exists && LinkUnnamed(fd_, self, dirFd_, finalName_)) {
            committed_ = true;
        } else {
            for (int attempt = 0; attempt < CreateAttempts; ++attempt) {
                std::string temp = TempName(finalName_);
                signalSlot_ = TakeSignalSlot(dirFd_, temp);
                if (LinkUnnamed(fd_, self, dirFd_, temp)) {
                    tempName_ = temp;
                    break;
                }
                FreeSignalSlot(signalSlot_);
                if (errno != EEXIST) return false;
            }
            if (tempName_.empty()) return false;
        }
    }
    if (!committed_)
        committed_ = ::renameat(dirFd_, tempName_.c_str(), dirFd_, finalName_.c_str()) == 0;
    FreeSignalSlot(signalSlot_);
    if (committed_) RemoveStaleTemporaries(dirFd_, finalName_);
    return committed_;
}

int ReplacingFile::ReleaseFd() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

} // namespace platform::gdi
