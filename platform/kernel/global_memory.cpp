#include "platform/kernel/global_memory.h"

#include "platform/kernel/handle_table.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using platform::HandleKind;
using platform::Handles;

struct Block : platform::HandleObject {
    ~Block() override { std::free(data); }
    void* data = nullptr;
    DWORD size = 0;
    int locks = 0;
};

int liveCount = 0;
long allocationsLeft = -1;

bool AllocationAllowed() {
    if (allocationsLeft < 0) return true;
    if (allocationsLeft == 0) return false;
    --allocationsLeft;
    return true;
}

Block* Find(HGLOBAL h) {
    return Handles().Get<Block>(h.value, HandleKind::GlobalBlock);
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, DWORD size) {
    if (size == 0 || size > GlobalBlockLimit || !AllocationAllowed()) return nullptr;
    void* data = (flags & GMEM_ZEROINIT) ? std::calloc(1, size) : std::malloc(size);
    if (!data) return nullptr;
    auto block = std::make_unique<Block>();
    block->data = data;
    block->size = size;
    std::uint32_t value = Handles().Add(HandleKind::GlobalBlock, std::move(block));
    if (!value) return nullptr; // the block (and its data) went with the refused record
    ++liveCount;
    return HGLOBAL(value);
}

HGLOBAL GlobalReAlloc(HGLOBAL h, DWORD size, UINT flags) {
    Block* b = Find(h);
    if (!b || size == 0 || size > GlobalBlockLimit || !AllocationAllowed()) return nullptr;
    // A locked movable block may not move; the stores always unlock before they grow a block.
    if (b->locks > 0 && size != b->size) return nullptr;
    // Always move: a caller that kept an address across the call fails at once in the tests
    // rather than on some later day.
    void* data = std::malloc(size);
    if (!data) return nullptr;
    std::memcpy(data, b->data, size < b->size ? size : b->size);
    if ((flags & GMEM_ZEROINIT) && size > b->size)
        std::memset(static_cast<char*>(data) + b->size, 0, size - b->size);
    std::free(b->data);
    b->data = data;
    b->size = size;
    return h;
}

void* GlobalLock(HGLOBAL h) {
    Block* b = Find(h);
    if (!b) return nullptr;
    ++b->locks;
    return b->data;
}

BOOL GlobalUnlock(HGLOBAL h) {
    Block* b = Find(h);
    if (!b || b->locks == 0) return FALSE;
    --b->locks;
    return b->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL h) {
    if (!Find(h)) return h;
    Handles().Remove(h.value);
    --liveCount;
    return nullptr;
}

DWORD GlobalSize(HGLOBAL h) {
    Block* b = Find(h);
    return b ? b->size : 0;
}

namespace platform::kernel {

int LiveBlockCount() {
    return liveCount;
}
void FailAllocationsAfter(long n) {
    allocationsLeft = n;
}

} // namespace platform::kernel
