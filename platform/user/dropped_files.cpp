// Files dropped on a window. The drop is a block of global memory, as the program expects of an
// HDROP: the full paths one after another, each ended by a NUL, and one more NUL at the end.
#include "platform/kernel/global_memory.h"
#include "platform/user/internals.h"
#include "platform/user/window_table.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace platform::user;

namespace {

// The paths of the drop, in order; none for a bad handle.
std::vector<std::string> PathsOf(HDROP drop) {
    std::vector<std::string> paths;
    const auto* text = static_cast<const char*>(GlobalLock(drop));
    if (!text) return paths;
    const char* end = text + GlobalSize(drop);
    for (const char* at = text; at < end && *at;) {
        const char* stop = static_cast<const char*>(std::memchr(at, '\0', std::size_t(end - at)));
        if (!stop) break;
        paths.emplace_back(at, stop);
        at = stop + 1;
    }
    GlobalUnlock(drop);
    return paths;
}

// The paths that fit one block, in order: a drop of more than that takes the first ones.
HDROP MakeDrop(const std::vector<std::string>& files) {
    constexpr std::size_t Largest = 65536;
    std::string block;
    for (const std::string& file : files) {
        if (file.empty() || file.find('\0') != std::string::npos) continue;
        if (block.size() + file.size() + 2 > Largest) break;
        block += file;
        block += '\0';
    }
    if (block.empty()) return nullptr;
    block += '\0';
    HDROP drop = GlobalAlloc(GMEM_MOVEABLE, DWORD(block.size()));
    void* address = GlobalLock(drop);
    if (!address) {
        GlobalFree(drop);
        return nullptr;
    }
    std::memcpy(address, block.data(), block.size());
    GlobalUnlock(drop);
    return drop;
}

} // namespace

namespace platform::user {

bool AcceptsDroppedFiles(HWND window) {
    Window* record = FindWindowRecord(window);
    return record && record->acceptsFiles;
}

void PostDroppedFiles(HWND window, const std::vector<std::string>& files) {
    if (!AcceptsDroppedFiles(window)) return;
    HDROP drop = MakeDrop(files);
    if (drop && !PostMessage(window, WM_DROPFILES, WPARAM(drop.value), 0)) GlobalFree(drop);
}

} // namespace platform::user

void DragAcceptFiles(HWND window, BOOL accept) {
    if (Window* record = FindWindowRecord(window)) record->acceptsFiles = accept != FALSE;
}

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size) {
    std::vector<std::string> paths = PathsOf(drop);
    if (index == DragQueryFileCount) return UINT(paths.size());
    if (index >= paths.size()) return 0;
    const std::string& path = paths[index];
    if (!buffer) return UINT(path.size());
    if (size == 0) return 0;
    std::size_t copied = std::min<std::size_t>(path.size(), size - 1);
    std::memcpy(buffer, path.data(), copied);
    buffer[copied] = '\0';
    return UINT(copied);
}

void DragFinish(HDROP drop) {
    GlobalFree(drop);
}
