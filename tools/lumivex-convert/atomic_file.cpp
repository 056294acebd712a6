#include "tools/lumivex-convert/atomic_file.h"

#include "platform/gdi/metafile_replacing_file.h"

#include <unistd.h>

namespace {

// The stream's writes go through the file layer's, as the metafile's do.
ssize_t WriteToFile(void* cookie, const char* data, std::size_t bytes) {
    const int fd = *static_cast<const int*>(cookie);
    return platform::gdi::WriteFully(fd, data, bytes) ? ssize_t(bytes) : -1;
}

} // namespace

bool WriteFileAtomically(const std::string& path, const std::function<bool(std::FILE*)>& write) {
    std::unique_ptr<platform::gdi::ReplacingFile> replacing =
        platform::gdi::ReplacingFile::Create(path.c_str());
    if (!replacing) return false;
    int fd = replacing->fd();
    std::FILE* file = fopencookie(&fd, "wb", {nullptr, WriteToFile, nullptr, nullptr});
    if (!file) return false;
    bool written = write(file);
    written = std::fclose(file) == 0 && written;
    // On disk before it takes the name, so that a crash cannot leave an empty file there.
    return written && ::fsync(fd) == 0 && replacing->Commit();
}
