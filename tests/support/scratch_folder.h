// A test's scratch folder: made fresh (in the system's temporary folder unless told where) and
// removed with all it holds when the test is done, also when the test forks.
//
// A death test's child must not remove the folder its parent still looks into, so only the
// process that made the folder removes it. A child of the "threadsafe" style runs the test again
// from its start in a new process and ends without running destructors: it takes the folder its
// parent made last (named in the environment) instead of making one that nobody would remove.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace test_support {

class TScratchFolder {
  public:
    explicit TScratchFolder(const std::string& prefix, const std::filesystem::path& base =
                                                           std::filesystem::temp_directory_path())
        : creator_(::getpid()) {
        const char* previous = std::getenv(Variable);
        if (previous) previous_ = previous;
        const std::string parentPrefix = std::to_string(::getppid()) + ":";
        if (previous_.starts_with(parentPrefix)) { // a death test's child
            path_ = previous_.substr(parentPrefix.size());
            owner_ = false;
            return;
        }
        std::string pattern = (base / (prefix + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
        path_ = pattern;
        ::setenv(Variable, (std::to_string(creator_) + ":" + path_.string()).c_str(), 1);
    }
    ~TScratchFolder() {
        if (!owner_ || ::getpid() != creator_) return;
        if (previous_.empty())
            ::unsetenv(Variable);
        else
            ::setenv(Variable, previous_.c_str(), 1);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

  private:
    static constexpr const char* Variable = "LUMIVEX_TEST_SCRATCH_FOLDER"; // "pid:path"

    std::filesystem::path path_;
    std::string previous_;
    pid_t creator_;
    bool owner_ = true;
};

// A path of exactly length characters below base, for paths longer than one name of a file
// system may be: folders of 150-character names as deep as needed (made), then a file name of
// fill characters (not made) for the rest.
inline std::string PathOfLength(const std::filesystem::path& base, std::size_t length, char fill) {
    constexpr std::size_t FolderName = 150, LongestFileName = 200;
    std::string folder = base.string();
    while (length > folder.size() + 1 + LongestFileName)
        folder += "/" + std::string(FolderName, 'd');
    std::filesystem::create_directories(folder);
    return folder + "/" + std::string(length - folder.size() - 1, fill);
}

} // namespace test_support
