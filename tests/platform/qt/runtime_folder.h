// Qt makes a runtime folder of its own in the temporary folder when the session names none
// (XDG_RUNTIME_DIR unset, as under CI): tests name a private one, removed when the test program
// ends. A child process inherits the name and makes none.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace desktop_test {

inline void UsePrivateRuntimeFolder() {
    struct TRuntimeFolder {
        std::string path;
        pid_t creator = ::getpid();
        TRuntimeFolder() {
            if (std::getenv("XDG_RUNTIME_DIR")) return;
            std::string pattern =
                (std::filesystem::temp_directory_path() / "lvx-xdg-XXXXXX").string();
            if (!::mkdtemp(pattern.data())) return;
            path = pattern;
            ::setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
        }
        ~TRuntimeFolder() {
            std::error_code ignored;
            if (!path.empty() && ::getpid() == creator) std::filesystem::remove_all(path, ignored);
        }
    };
    static TRuntimeFolder folder;
}

} // namespace desktop_test
