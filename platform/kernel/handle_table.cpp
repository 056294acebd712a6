/*
 * Hands out 32-bit handle values for the objects the table owns and takes slots back for reuse.
 * Add stamps a slot with a new generation, Remove empties it and puts it on the free list, and
 * HandlesOf and Count scan the slots as they stand.
 */
#include "platform/kernel/handle_table.h"

namespace platform {

HandleTable* theHandles = nullptr;

[[gnu::noinline]] HandleTable& MakeHandles() {
    theHandles = new HandleTable;
    return *theHandles;
}

std::uint32_t HandleTable::Add(HandleKind kind, std::unique_ptr<HandleObject> object, bool stock) {
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = std::uint32_t(entries_.size());
        // The parameter still owns the object here, so a full table destroys it on return.
        if (slot > SlotMask) return 0;
        entries_.emplace_back();
    }
    Entry& e = entries_[slot];
    // A reused slot gets a new generation, so an older value stops matching in Find: slot 5 gives
    // 0x100005 first, then 0x200005.
    e.generation = (e.generation + 1) & GenerationMask;
    if (e.generation == 0) e.generation = 1;
    e.kind = kind;
    e.stock = stock;
    e.object = std::move(object);
    return (e.generation << SlotBits) | slot;
}

void HandleTable::Remove(std::uint32_t value) {
    Entry* e = Find(value);
    if (!e) return;
    std::unique_ptr<HandleObject> old = std::move(e->object);
    e->kind = HandleKind::Free;
    e->stock = false;
    freeSlots_.push_back(value & SlotMask);
    // old is destroyed here, after the table is consistent again
}

std::vector<std::uint32_t> HandleTable::HandlesOf(HandleKind kind) const {
    std::vector<std::uint32_t> handles;
    for (std::uint32_t slot = 1; slot < entries_.size(); ++slot)
        if (entries_[slot].kind == kind)
            handles.push_back((entries_[slot].generation << SlotBits) | slot);
    return handles;
}

int HandleTable::Count(HandleKind kind, bool withStock) const {
    int n = 0;
    for (const Entry& e : entries_)
        n += e.kind == kind && (withStock || !e.stock);
    return n;
}

} // namespace platform
