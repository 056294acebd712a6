// What every fuzz target needs: a headless main window as a drawing run expects it, a scratch
// folder that is the current directory, and a way to write an input there.
#pragma once

#include "platform/headless/headless.h"
#include "platform/win16.h"
#include "render/output_targets.h"
#include "render/stroke_font.h"
#include "tests/support/run_harness.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/syscall.h>
#include <unistd.h>

namespace fuzz {

using TFuzzWindow = run_test::TTestWindow;

// A small client area keeps each run cheap (every run clears it, pixel by pixel); what the
// fuzzer looks for does not need pixels, and clipping is reached all the more.
constexpr int ClientWidth = 80;
constexpr int ClientHeight = 50;

inline std::filesystem::path& ScratchFolder() {
    static std::filesystem::path folder;
    return folder;
}

inline TFuzzWindow& Window() {
    static TFuzzWindow* window = [] {
        platform::headless::Install();
        platform::headless::Reset();
        platform::headless::SetMaximisedClientSize(ClientWidth, ClientHeight);
        SetFontFallbackDirectories({});
        // In memory where the machine has a memory file system: every input is written, read
        // and recorded there, and a disk would make each one wait.
        std::string pattern = std::filesystem::is_directory("/dev/shm")
                                  ? "/dev/shm/lumivex-fuzz-XXXXXX"
                                  : "/tmp/lumivex-fuzz-XXXXXX";
        ScratchFolder() = mkdtemp(pattern.data());
        std::atexit([] { // one folder a run, not one left in /tmp by every run
            std::error_code ignored;
            std::filesystem::remove_all(ScratchFolder(), ignored);
        });
        std::filesystem::current_path(ScratchFolder());
        WNDCLASS c;
        c.lpfnWndProc = DefWindowProc;
        c.hbrBackground = HBRUSH(GetStockObject(BLACK_BRUSH));
        c.lpszClassName = "LumivexFuzz";
        RegisterClass(&c);
        HWND hwnd = CreateWindow("LumivexFuzz", "Lumivex", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                 nullptr, nullptr);
        return new TFuzzWindow(hwnd);
    }();
    return *window;
}

// Written with a plain write: a stream would allocate and clear its buffer for every input. Over
// the last input and then cut to its size: emptying the file first would free its memory pages,
// for the write to take them again. The path is made in a buffer kept from one input to the next
// (building it afresh allocated six times); it holds until the next call.
inline const std::string& WriteInput(const char* name, const std::uint8_t* data, std::size_t size) {
    static std::string path;
    path.assign(ScratchFolder().native()).append("/").append(name);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) __builtin_trap();
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) __builtin_trap();
        done += std::size_t(n);
    }
    if (::ftruncate(fd, off_t(size)) != 0) __builtin_trap();
    ::close(fd);
    return path;
}

inline void UseFile(TFuzzWindow& window, const std::string& path) {
    std::memset(window.FileName, 0, sizeof window.FileName);
    std::memcpy(window.FileName, path.data(), std::min(path.size(), sizeof window.FileName - 1));
}

// What every input ends with: the backend forgets the message boxes and beeps of the run, so that
// nothing grows from one input to the next (which the leak check would scan for each).
inline void EndInput() {
    platform::headless::ClearLogs();
}

// Only the files a target writes on purpose may be in the scratch folder afterwards. Read with
// getdents64 into a buffer on the stack: opendir would allocate 32 KB for every input.
inline void CheckScratchFolder(std::initializer_list<const char*> allowed) {
    static const int folder = ::open(ScratchFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || ::lseek(folder, 0, SEEK_SET) != 0) __builtin_trap();
    alignas(8) char entries[4096];
    for (;;) {
        const long n = ::syscall(SYS_getdents64, folder, entries, sizeof entries);
        if (n < 0) __builtin_trap();
        if (n == 0) return;
        for (long at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            at += entry->d_reclen;
            const std::string_view name = entry->d_name;
            bool ok = name == "." || name == "..";
            for (const char* a : allowed)
                ok = ok || name == a;
            if (!ok) __builtin_trap();
        }
    }
}

} // namespace fuzz
