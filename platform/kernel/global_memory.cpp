#include "platform/kernel/global_memory.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Block {
    void* data = nullptr;
    DWORD size = 0;
    int locks = 0;
    std::uint32_t generation = 0;
    bool live = false;
};

// Handle values: slot index in the low 20 bits, a generation count above, never 0.
constexpr std::uint32_t SlotBits = 20;
constexpr std::uint32_t SlotMask = (1u << SlotBits) - 1;

std::vector<Block> blocks(1); // slot 0 is never used
std::vector<std::uint32_t> freeSlots;
int liveCount = 0;
long allocationsLeft = -1;

bool AllocationAllowed() {
    if (allocationsLeft < 0) return true;
    if (allocationsLeft == 0) return false;
    --allocationsLeft;
    return true;
}

Block* Find(HGLOBAL h) {
    std::uint32_t slot = h.value & SlotMask;
    if (slot == 0 || slot >= blocks.size()) return nullptr;
    Block& b = blocks[slot];
    if (!b.live || b.generation != (h.value >> SlotBits)) return nullptr;
    return &b;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, DWORD size) {
    if (size == 0 || size > GlobalBlockLimit || !AllocationAllowed()) return nullptr;
    void* data = (flags & GMEM_ZEROINIT) ? std::calloc(1, size) : std::malloc(size);
    if (!data) return nullptr;
    std::uint32_t slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = std::uint32_t(blocks.size());
        if (slot > SlotMask) {
            std::free(data);
            return nullptr;
        }
        blocks.emplace_back();
    }
    Block& b = blocks[slot];
    b.data = data;
    b.size = size;
    b.locks = 0;
    b.generation = (b.generation + 1) & ((1u << (32 - SlotBits)) - 1);
    if (b.generation == 0) b.generation = 1;
    b.live = true;
    ++liveCount;
    return HGLOBAL((b.generation << SlotBits) | slot);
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
    Block* b = Find(h);
    if (!b) return h;
    std::free(b->data);
    b->data = nullptr;
    b->size = 0;
    b->locks = 0;
    b->live = false;
    freeSlots.push_back(h.value & SlotMask);
    --liveCount;
    return nullptr;
}

DWORD GlobalSize(HGLOBAL h) {
    Block* b = Find(h);
    return b ? b->size : 0;
}

namespace platform::kernel {

int LiveBlockCount() { return liveCount; }
void FailAllocationsAfter(long n) { allocationsLeft = n; }

} // namespace platform::kernel
