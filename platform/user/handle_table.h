// A table of records behind typed handles, as GDI keeps its objects: a handle names a slot and a
// generation, so a handle kept after its record was removed finds nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::user {

template <typename H, typename T>
class HandleTable {
  public:
    H Add(std::unique_ptr<T> record) {
        std::uint32_t slot;
        if (!freeSlots_.empty()) {
            slot = freeSlots_.back();
            freeSlots_.pop_back();
        } else {
            slot = std::uint32_t(entries_.size());
            if (slot > SlotMask) return H();
            entries_.emplace_back();
        }
        Entry& e = entries_[slot];
        e.generation = (e.generation + 1) & GenerationMask;
        if (e.generation == 0) e.generation = 1;
        e.record = std::move(record);
        return H((e.generation << SlotBits) | slot);
    }

    T* Find(H handle) const {
        std::uint32_t slot = handle.value & SlotMask;
        if (slot == 0 || slot >= entries_.size()) return nullptr;
        const Entry& e = entries_[slot];
        if (e.generation != (handle.value >> SlotBits)) return nullptr;
        return e.record.get();
    }

    // The record is destroyed after the table no longer names it.
    void Remove(H handle) {
        if (!Find(handle)) return;
        std::uint32_t slot = handle.value & SlotMask;
        std::unique_ptr<T> old = std::move(entries_[slot].record);
        freeSlots_.push_back(slot);
    }

    std::vector<H> Handles() const {
        std::vector<H> handles;
        for (std::uint32_t slot = 1; slot < entries_.size(); ++slot)
            if (entries_[slot].record)
                handles.push_back(H((entries_[slot].generation << SlotBits) | slot));
        return handles;
    }

  private:
    // Slot index in the low 20 bits, a generation count above, never 0.
    static constexpr std::uint32_t SlotBits = 20;
    static constexpr std::uint32_t SlotMask = (1u << SlotBits) - 1;
    static constexpr std::uint32_t GenerationMask = (1u << (32 - SlotBits)) - 1;

    struct Entry {
        std::uint32_t generation = 0;
        std::unique_ptr<T> record;
    };
    std::vector<Entry> entries_ = std::vector<Entry>(1); // slot 0 is the null handle
    std::vector<std::uint32_t> freeSlots_;
};

} // namespace platform::user
