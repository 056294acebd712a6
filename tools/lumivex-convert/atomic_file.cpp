#include "tools/lumivex-convert/atomic_file.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* TemporarySuffix = ".XXXXXX";
constexpr mode_t FileMode = 0644; // mkstemp makes the file private; a picture is not

} // namespace

bool WriteFileAtomically(const std::string& path, const std::function<bool(std::FILE*)>& write) {
    std::string temporary = path + TemporarySuffix;
    int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) return false;
    fchmod(descriptor, FileMode);
    std::FILE* file = fdopen(descriptor, "wb");
    if (!file) {
        close(descriptor);
        unlink(temporary.c_str());
        return false;
    }
    bool written = write(file);
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}
